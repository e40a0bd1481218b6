#pragma once
// The sound worker's output through libcanberra.
#include <canberra.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sound_file.h"
#include "platform/sound_worker.h"

namespace ui {

// libcanberra, loaded on the first open rather than linked: a start that plays
// nothing pays nothing for it. A name plays the first that the library accepts
// of: the files of sound_files() (the user's, then the program's own), the sound
// theme's event of that name, a freedesktop event ("complete" for a win,
// "dialog-warning" for a loss).
//
// A file the library rejects (not a sound it can decode) costs an open file
// inside the library each time it is tried; so it is not handed over again
// while it is the same file unchanged, and the next of the list plays instead.
class CanberraOutput final : public SoundOutput {
 public:
  CanberraOutput() = default;
  ~CanberraOutput() override;
  CanberraOutput(const CanberraOutput&) = delete;
  CanberraOutput& operator=(const CanberraOutput&) = delete;

  bool open() override;
  bool play(const std::string& name) override;
  void close() override;

 private:
  enum class Outcome { kStarted, kRejected, kFailed, kLost };
  bool load_library();
  Outcome play_file(const std::filesystem::path& path);
  Outcome play_event(const char* event);
  static Outcome outcome_of(int result);

  bool loaded_ = false;
  decltype(&ca_context_create) create_ = nullptr;
  decltype(&ca_context_destroy) destroy_ = nullptr;
  decltype(&ca_context_change_props) change_props_ = nullptr;
  decltype(&ca_context_open) open_ = nullptr;
  decltype(&ca_context_play) play_ = nullptr;
  decltype(&ca_context_cancel) cancel_ = nullptr;
  ca_context* context_ = nullptr;
  std::filesystem::path ours_;
  std::vector<SoundFile::Identity> rejected_;
};

}  // namespace ui
