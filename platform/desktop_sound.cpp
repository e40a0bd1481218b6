/*
 * Builds the desktop sound service by wrapping a libcanberra output in a worker thread, then in
 * coalescing.
 */
#include "platform/desktop_sound.h"

#include "platform/canberra_output.h"
#include "platform/coalesced_sound.h"
#include "platform/sound_worker.h"

namespace ui {

std::unique_ptr<SoundService> make_desktop_sound() {
  return std::make_unique<CoalescedSound>(
      std::make_unique<SoundWorker>(std::make_unique<CanberraOutput>()));
}

}  // namespace ui
