#pragma once
// The sound service: sounds are requested by name ("win1", "win2", "loss").
#include <string>

namespace ui {

class SoundService {
 public:
  virtual ~SoundService() = default;
  // Returns at once; the sound plays on. A later request cuts off a sound still
  // playing. Never fails: with no sound device it stays silent.
  virtual void play(const std::string& name) = 0;
};

}  // namespace ui
