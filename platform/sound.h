#pragma once
// The sound service: sounds are requested by name ("win1", "win2", "loss").
#include <memory>
#include <string>

namespace ui {

class SoundService {
 public:
  virtual ~SoundService() = default;
  // Returns at once; the sound plays on. A later request cuts off a sound still
  // playing. Never fails: with no sound device it stays silent.
  virtual void play(const std::string& name) = 0;
};

// The desktop's: libcanberra, opened on the first request and driven from a
// thread of its own, so that no request waits on the sound server. A name plays
// the first that exists of: the user's own file in the working directory
// (win1.wav, win1.oga), the program's own sound (share/tavelorin/sounds beside
// the program's bin directory), the sound theme's event of that name, a
// freedesktop event ("complete" for a win, "dialog-warning" for a loss).
std::unique_ptr<SoundService> make_desktop_sound();

}  // namespace ui
