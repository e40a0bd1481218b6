#include "platform/coalesced_sound.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/recording_sound.h"

namespace ui {
namespace {

// Each handler's requests are made in one go, as an event handler makes them;
// then control returns to the event loop. What reaches the sound server is one
// request per handler that made any, the last it made.
TEST(CoalescedSound, OneHandlerPassesOnItsLastRequestOnly) {
  struct Case {
    std::vector<std::vector<std::string>> handlers;
    std::vector<std::string> passed_on;
  };
  const std::vector<Case> cases = {
      // A family-mode card that wins classes 1 and 4, then one that wins 2, 3 and 4.
      {{{"win2", "win1"}, {"win1", "win1", "win1"}}, {"win1", "win1"}},
      // Business-mode keys: one completion sound each, and keys without one.
      {{{"win1"}, {}, {"loss"}, {"loss"}}, {"win1", "loss", "loss"}},
      {{{}}, {}},
  };
  for (const Case& c : cases) {
    auto recorder = std::make_unique<RecordingSound>();
    const RecordingSound& server = *recorder;
    CoalescedSound sound(std::move(recorder));
    std::size_t expected_so_far = 0;
    for (const std::vector<std::string>& handler : c.handlers) {
      for (const std::string& name : handler) sound.play(name);
      EXPECT_EQ(server.played.size(), expected_so_far) << "passed on inside the handler";
      QCoreApplication::processEvents();
      if (!handler.empty()) ++expected_so_far;
    }
    EXPECT_EQ(server.played, c.passed_on);
  }
}

// In a running event loop, requests of handlers that run at separate turns
// (keys typed one after another) each pass on their last.
TEST(CoalescedSound, RunningLoopPassesOnTheLastOfEachHandler) {
  auto recorder = std::make_unique<RecordingSound>();
  const RecordingSound& server = *recorder;
  CoalescedSound sound(std::move(recorder));
  QEventLoop loop;
  std::vector<std::size_t> inside;  // what had passed on at the end of each handler
  QTimer::singleShot(0, [&] {
    sound.play("win2");
    sound.play("win1");
    inside.push_back(server.played.size());
  });
  QTimer::singleShot(50, [&] {
    sound.play("loss");
    inside.push_back(server.played.size());
  });
  QTimer::singleShot(100, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(inside, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(server.played, (std::vector<std::string>{"win1", "loss"}));
}

// A request still held when the service ends is dropped, not passed on to a
// service that is gone.
TEST(CoalescedSound, EndDropsARequestStillHeld) {
  std::vector<std::string> played;
  class Into : public SoundService {
   public:
    explicit Into(std::vector<std::string>& into) : into_(into) {}
    void play(const std::string& name) override { into_.push_back(name); }

   private:
    std::vector<std::string>& into_;
  };
  {
    CoalescedSound sound(std::make_unique<Into>(played));
    sound.play("win1");
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(played.empty());
}

}  // namespace
}  // namespace ui
