#pragma once
// Sound requests held until control is back in the event loop.
#include <QObject>
#include <memory>
#include <string>

#include "platform/sound.h"

namespace ui {

// Passes on, once control is back in an event loop, the last of the requests
// made since. The requests of one event handler thus start one sound, the last,
// as if each had cut off the one before it at once; a sound started and cut off
// a moment later would be heard as a stutter. Separate events (one per key)
// pass on one request each, unless they came in one batch faster than a sound
// could be told apart from the next. Where no event loop can run (no
// application object), a request is passed on at once.
//
// The loop is watched through its dispatcher's signals at every turn (awake,
// aboutToBlock), not by posting an event: a request costs the handler no
// allocation and no system call.
//
// Made, used and destroyed on the GUI thread.
class CoalescedSound final : public SoundService {
 public:
  explicit CoalescedSound(std::unique_ptr<SoundService> sound);
  ~CoalescedSound() override;
  CoalescedSound(const CoalescedSound&) = delete;
  CoalescedSound& operator=(const CoalescedSound&) = delete;

  void play(const std::string& name) override;

 private:
  void pass_on();

  std::unique_ptr<SoundService> sound_;
  bool watching_loop_ = false;
  bool pending_ = false;
  std::string name_;
  // The context of the connections to the loop's signals; destroyed first, it
  // ends them before the rest goes.
  QObject receiver_;
};

}  // namespace ui
