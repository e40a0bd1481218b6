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

// The desktop's, through libcanberra (canberra_output.h), driven from a thread
// of its own (sound_worker.h) so that no request waits on the sound server. Of
// the requests of one event handler only the last starts (coalesced_sound.h): a
// card that wins several classes starts one sound, not one cut off by the next.
std::unique_ptr<SoundService> make_desktop_sound();

}  // namespace ui
