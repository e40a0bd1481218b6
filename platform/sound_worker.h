#pragma once
// The parts of the desktop's sound service that hold no libcanberra: the worker
// thread that takes requests off the GUI thread, and where a sound's file is.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound.h"

namespace ui {

// What the worker plays on. Used only on the worker thread.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Connects to the sound server; false when there is none. Called once,
  // before the first sound.
  virtual bool open() = 0;
  // Cuts off the sound still playing and starts this one.
  virtual void play(const std::string& name) = 0;
};

// Hands every request to one worker thread, started by the first request, so
// that play() only stores the name: it takes no lock the worker holds, and the
// worker runs below the GUI thread's priority. A request that a later one
// overtakes before it started is dropped; one that started is cut off by the
// next. When the output does not open, every request is dropped from then on:
// the sound server is tried once. play() and the destructor are called from one
// thread.
class SoundWorker final : public SoundService {
 public:
  explicit SoundWorker(std::unique_ptr<SoundOutput> output);
  // Drops a request not yet started, and waits for the one being started.
  ~SoundWorker() override;
  SoundWorker(const SoundWorker&) = delete;
  SoundWorker& operator=(const SoundWorker&) = delete;

  void play(const std::string& name) override;
  // Returns when every request made so far has been started or dropped.
  void flush();

 private:
  void run();

  std::unique_ptr<SoundOutput> output_;
  // Three name slots passed round without a lock or an allocation shared between
  // the threads: play() writes slot writing_ and swaps it with the middle one,
  // marked fresh; the worker swaps its slot reading_ with the middle one when
  // that is fresh, and plays it. A fresh slot that play() swaps out again is a
  // request overtaken before it started.
  static constexpr unsigned kFresh = 4;
  std::array<std::string, 3> slots_;
  unsigned writing_ = 0;
  unsigned reading_ = 1;
  std::atomic<unsigned> middle_{2};
  // Counts the requests and the stop; the worker sleeps on it.
  std::atomic<std::uint32_t> requests_{0};
  // Every request up to this count has been started or dropped.
  std::atomic<std::uint32_t> handled_{0};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> silent_{false};  // the output did not open: requests end in play()
  std::thread thread_;
};

// The files that may play for a sound's name, in order: the user's `name.wav`
// and `name.oga` in `working`, then the program's `name.oga` in `ours`. Only
// files that exist are listed.
std::vector<std::filesystem::path> sound_files(const std::string& name,
                                               const std::filesystem::path& working,
                                               const std::filesystem::path& ours);

// Where the program's own sounds lie for a program at `program`:
// <prefix>/share/tavelorin/sounds for <prefix>/bin/tavelorin. The build tree
// keeps the same layout (build/main/tavelorin, build/share/tavelorin/sounds).
std::filesystem::path own_sounds_directory(const std::filesystem::path& program);

}  // namespace ui
