#include "platform/sound.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound_worker.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

// What a fake output saw, kept by the test: the output itself belongs to the
// worker and goes with it.
struct Stage {
  std::mutex mutex;
  std::condition_variable changed;
  bool server = true;
  bool held = false;  // play() waits until released
  bool hold_timed_out = false;
  int opens = 0;
  std::vector<std::string> started;

  void wait_started(std::size_t count) {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(10), [&] { return started.size() >= count; });
  }
  void release() {
    {
      const std::lock_guard lock(mutex);
      held = false;
    }
    changed.notify_all();
  }
};

class FakeOutput : public SoundOutput {
 public:
  explicit FakeOutput(Stage& stage) : stage_(stage) {}
  bool open() override {
    const std::lock_guard lock(stage_.mutex);
    ++stage_.opens;
    return stage_.server;
  }
  void play(const std::string& name) override {
    std::unique_lock lock(stage_.mutex);
    stage_.started.push_back(name);
    stage_.changed.notify_all();
    if (!stage_.changed.wait_for(lock, std::chrono::seconds(10), [this] { return !stage_.held; })) {
      stage_.hold_timed_out = true;
    }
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
  stage.wait_started(1);
  worker.play("win1");
  worker.play("loss");
  stage.release();
  worker.flush();

  const std::lock_guard lock(stage.mutex);
  EXPECT_FALSE(stage.hold_timed_out) << "a request waited for the output";
  EXPECT_EQ(stage.started, (std::vector<std::string>{"win2", "loss"}));
  EXPECT_EQ(stage.opens, 1);
}

// Without a sound server the connection is tried on the first request only.
TEST(SoundWorker, NoServerIsTriedOnce) {
  Stage stage;
  stage.server = false;
  SoundWorker worker(std::make_unique<FakeOutput>(stage));
  for (const char* name : {"win1", "loss", "win2"}) {
    worker.play(name);
    worker.flush();
  }
  const std::lock_guard lock(stage.mutex);
  EXPECT_EQ(stage.opens, 1);
  EXPECT_TRUE(stage.started.empty());
}

TEST(SoundFiles, UsersFilesFirstThenOurs) {
  struct Case {
    std::vector<std::string> files;  // made in working/ or ours/
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{"ours/win1.oga"}, {"ours/win1.oga"}},
      {{"ours/win1.oga", "working/win1.oga", "working/win1.wav"},
       {"working/win1.wav", "working/win1.oga", "ours/win1.oga"}},
      {{"working/win1.oga"}, {"working/win1.oga"}},
      // Other names and other kinds of file are not taken.
      {{"working/win2.wav", "working/win1.mp3", "ours/win1.wav", "ours/loss.oga"}, {}},
  };
  for (const Case& c : cases) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const fs::path root = directory.path().toStdString();
    fs::create_directories(root / "working");
    fs::create_directories(root / "ours");
    for (const std::string& file : c.files) std::ofstream(root / file) << "sound";
    std::vector<fs::path> expected;
    for (const std::string& file : c.expected) expected.push_back(root / file);
    EXPECT_EQ(sound_files("win1", root / "working", root / "ours"), expected)
        << "with " << c.files.size() << " files, first " << (c.files.empty() ? "" : c.files[0]);
  }
  // A directory of the name is no sound.
  QTemporaryDir directory;
  const fs::path root = directory.path().toStdString();
  fs::create_directories(root / "win1.wav");
  EXPECT_TRUE(sound_files("win1", root, root).empty());
}

// The installed layout, and the build tree this test runs from, which must hold
// the three sounds where the program looks for them.
TEST(SoundFiles, OwnSoundsBesideTheProgram) {
  EXPECT_EQ(own_sounds_directory("/usr/bin/tavelorin"), fs::path("/usr/share/tavelorin/sounds"));
  const fs::path ours = own_sounds_directory(fs::read_symlink("/proc/self/exe"));
  for (const char* name : {"win1", "win2", "loss"}) {
    EXPECT_EQ(sound_files(name, "/nonexistent", ours),
              std::vector<fs::path>{ours / (std::string(name) + ".oga")});
  }
}

// Without a sound server (CI) every request fails inside libcanberra; the
// service stays quiet about it, returns at once and ends without a hang, with a
// broken file of the name or without.
TEST(DesktopSound, ReturnsAtOnceAndNeverFails) {
  QTemporaryDir directory;
  ASSERT_TRUE(directory.isValid());
  const auto previous = fs::current_path();
  fs::current_path(directory.path().toStdString());
  std::ofstream("win2.wav") << "not really a wave file";

  QElapsedTimer timer;
  timer.start();
  {
    const auto sound = make_desktop_sound();
    for (const char* name : {"win1", "win2", "loss", "loss"}) sound->play(name);
  }
  fs::current_path(previous);
  EXPECT_LT(timer.elapsed(), 2000);
}

}  // namespace
}  // namespace ui
