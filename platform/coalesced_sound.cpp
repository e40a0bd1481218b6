#include "platform/coalesced_sound.h"

#include <QAbstractEventDispatcher>
#include <utility>

namespace ui {

CoalescedSound::CoalescedSound(std::unique_ptr<SoundService> sound) : sound_(std::move(sound)) {
  QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
  if (loop == nullptr) return;
  // Every turn of the loop emits one of them or both, nested loops (a message
  // box inside a handler) included.
  QObject::connect(loop, &QAbstractEventDispatcher::awake, &receiver_, [this] { pass_on(); });
  QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, &receiver_,
                   [this] { pass_on(); });
  watching_loop_ = true;
}

CoalescedSound::~CoalescedSound() = default;

void CoalescedSound::play(const std::string& name) {
  if (!watching_loop_) {
    sound_->play(name);
    return;
  }
  name_ = name;  // a name of a few letters needs no allocation
  pending_ = true;
}

void CoalescedSound::pass_on() {
  if (!pending_) return;
  pending_ = false;
  sound_->play(name_);
}

}  // namespace ui
