#include "platform/sound_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ui {
namespace {

using namespace std::chrono_literals;

// What a fake output saw and does, kept by the test: the output itself belongs
// to the worker and may outlive it.
struct Stage {
  std::mutex mutex;
  std::condition_variable changed;
  bool server = true;    // open() succeeds
  bool dropped = false;  // the server dropped the connection: its next play fails
  bool held = false;     // play() waits until released
  bool playing = false;  // inside play()
  bool hold_timed_out = false;
  bool output_gone = false;
  int opens = 0;
  int closes = 0;
  std::vector<std::string> started;

  template <typename Predicate>
  bool wait(Predicate predicate) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 10s, predicate);
  }
  void set(bool Stage::*flag, bool value) {
    {
      const std::lock_guard lock(mutex);
      this->*flag = value;
    }
    changed.notify_all();
  }
};

class FakeOutput : public SoundOutput {
 public:
  explicit FakeOutput(Stage& stage) : stage_(stage) {}
  ~FakeOutput() override { stage_.set(&Stage::output_gone, true); }
  bool open() override {
    const std::lock_guard lock(stage_.mutex);
    ++stage_.opens;
    return stage_.server;
  }
  bool play(const std::string& name) override {
    std::unique_lock lock(stage_.mutex);
    if (stage_.dropped) {
      stage_.dropped = false;  // the next connection is a new one
      return false;
    }
    stage_.started.push_back(name);
    stage_.playing = true;
    stage_.changed.notify_all();
    if (!stage_.changed.wait_for(lock, 10s, [this] { return !stage_.held; })) {
      stage_.hold_timed_out = true;
    }
    stage_.playing = false;
    stage_.changed.notify_all();
    return true;
  }
  void close() override {
    const std::lock_guard lock(stage_.mutex);
    ++stage_.closes;
  }

 private:
  Stage& stage_;
};

// While the output is busy starting a sound (a server decoding a sample), the
// GUI thread's requests return at once; of those made meanwhile only the last
// is started.
TEST(SoundWorker, RequestsNeverWaitAndTheLatestWins) {
  Stage stage;
  stage.held = true;
  SoundWorker worker(std::make_unique<FakeOutput>(stage));
  worker.play("win2");
  stage.wait([&] { return stage.started.size() == 1; });
  worker.play("win1");
  worker.play("loss");
  stage.set(&Stage::held, false);
  worker.flush();

  const std::lock_guard lock(stage.mutex);
  EXPECT_FALSE(stage.hold_timed_out) << "a request waited for the output";
  EXPECT_EQ(stage.started, (std::vector<std::string>{"win2", "loss"}));
  EXPECT_EQ(stage.opens, 1);
}

// A sound server that is not there is tried again on a request once the retry
// time has passed, not on every request, and not before.
TEST(SoundWorker, ServerThatComesLateIsTriedAgainAfterTheRetryTime) {
  Stage stage;
  stage.server = false;
  {
    SoundWorker worker(std::make_unique<FakeOutput>(stage), {.retry = 1h});
    for (const char* name : {"win1", "loss", "win2"}) {
      worker.play(name);
      worker.flush();
    }
    const std::lock_guard lock(stage.mutex);
    EXPECT_EQ(stage.opens, 1) << "tried again before the retry time";
  }

  Stage late;
  late.server = false;
  SoundWorker worker(std::make_unique<FakeOutput>(late), {.retry = 50ms});
  worker.play("win1");
  worker.flush();
  late.set(&Stage::server, true);
  std::this_thread::sleep_for(100ms);
  worker.play("win2");
  worker.flush();
  const std::lock_guard lock(late.mutex);
  EXPECT_EQ(late.opens, 2);
  EXPECT_EQ(late.started, std::vector<std::string>{"win2"});
}

// A connection that the server dropped (a restart) is closed and a new one is
// opened at once for the same sound.
TEST(SoundWorker, LostConnectionIsReplacedForTheSameSound) {
  Stage stage;
  SoundWorker worker(std::make_unique<FakeOutput>(stage), {.retry = 1h});
  worker.play("win1");
  worker.flush();
  stage.set(&Stage::dropped, true);
  worker.play("loss");
  worker.flush();
  const std::lock_guard lock(stage.mutex);
  EXPECT_EQ(stage.started, (std::vector<std::string>{"win1", "loss"}));
  EXPECT_EQ(stage.opens, 2);
  EXPECT_EQ(stage.closes, 1);
}

// The end does not wait for a worker that hangs in the output (a stopped sound
// server); the output goes once the worker is free again.
TEST(SoundWorker, EndLeavesAHungWorkerBehind) {
  Stage stage;
  stage.held = true;
  {
    SoundWorker worker(std::make_unique<FakeOutput>(stage), {.end_wait = 50ms});
    worker.play("win1");
    ASSERT_TRUE(stage.wait([&] { return stage.playing; }));
  }
  {
    const std::lock_guard lock(stage.mutex);
    EXPECT_TRUE(stage.playing) << "the end waited for the output";
    EXPECT_FALSE(stage.output_gone);
  }
  stage.set(&Stage::held, false);
  EXPECT_TRUE(stage.wait([&] { return stage.output_gone; })) << "the worker kept its output";
}

}  // namespace
}  // namespace ui
