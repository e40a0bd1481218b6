#pragma once
// The desktop's sound service, as the program plays it.
#include <memory>

#include "platform/sound.h"

namespace ui {

// Through libcanberra (canberra_output.h), driven from a thread of its own
// (sound_worker.h) so that no request waits on the sound server. Of the requests
// of one event handler only the last starts (coalesced_sound.h): a card that wins
// several classes starts one sound, not one cut off by the next.
std::unique_ptr<SoundService> make_desktop_sound();

}  // namespace ui
