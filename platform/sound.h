#pragma once
// The sound service: sounds are requested by name ("win1", "win2", "loss").
#include <memory>
#include <string>
#include <vector>

namespace ui {

class SoundService {
 public:
  virtual ~SoundService() = default;
  // Returns at once; the sound plays on. A later request cuts off a sound still
  // playing. Never fails: with no sound device it stays silent.
  virtual void play(const std::string& name) = 0;
};

// The desktop's: libcanberra. A file named after the request in the working
// directory first (win1.wav, win1.oga), else the sound theme's event of that
// name, else a freedesktop fallback ("complete" for a win, "dialog-warning"
// for a loss).
std::unique_ptr<SoundService> make_desktop_sound();

// Keeps the requested names in order; for tests.
class RecordingSound : public SoundService {
 public:
  void play(const std::string& name) override { played.push_back(name); }
  std::vector<std::string> played;
};

}  // namespace ui
