#pragma once
// A sound service for tests: keeps the requested names in order.
#include <string>
#include <vector>

#include "platform/sound.h"

namespace ui {

class RecordingSound : public SoundService {
 public:
  void play(const std::string& name) override { played.push_back(name); }
  std::vector<std::string> played;
};

}  // namespace ui
