#include "platform/sound_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace ui {
namespace {

namespace fs = std::filesystem;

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

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs `action`, which must not block; should it block on the FIFO at `fifo`, a
// writer opened after a while frees it, and the test fails instead of hanging.
void expect_no_block(const fs::path& fifo, const std::function<void()>& action) {
  std::atomic<bool> done = false;
  std::thread watchdog([&] {
    for (int i = 0; i < 500 && !done; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done) return;
    ADD_FAILURE() << "blocked on the FIFO";
    const int writer = ::open(fifo.c_str(), O_WRONLY);
    if (writer >= 0) ::close(writer);
  });
  action();
  done = true;
  watchdog.join();
}

// What is opened is what was checked: a FIFO (or anything but a regular file)
// is never opened to play, and a file whose name is taken by a FIFO afterwards
// is still the one the library reads.
TEST(SoundFile, TheLibraryReadsTheFileThatWasChecked) {
  QTemporaryDir directory;
  ASSERT_TRUE(directory.isValid());
  const fs::path root = directory.path().toStdString();
  const fs::path fifo = root / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  expect_no_block(fifo, [&] { EXPECT_FALSE(SoundFile(fifo).is_open()); });
  EXPECT_FALSE(SoundFile(root).is_open());
  EXPECT_FALSE(SoundFile(root / "missing.wav").is_open());

  const fs::path name = root / "win1.wav";
  std::ofstream(name) << "RIFF the checked file";
  const SoundFile file(name);
  ASSERT_TRUE(file.is_open());
  fs::rename(fifo, name);
  expect_no_block(name,
                  [&] { EXPECT_EQ(read_all(file.path_for_library()), "RIFF the checked file"); });
}

// A file is the same while its size and time of change are; a rewrite of the
// same size at another time, or another file put in its place, is not.
TEST(SoundFile, IdentityFollowsContentChanges) {
  QTemporaryDir directory;
  ASSERT_TRUE(directory.isValid());
  const fs::path name = fs::path(directory.path().toStdString()) / "win1.wav";
  const auto write = [&name](const char* text, int seconds) {
    std::ofstream(name, std::ios::trunc) << text;
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    utimensat(AT_FDCWD, name.c_str(), times, 0);
  };
  const auto identity = [&name] { return SoundFile(name).identity(); };
  write("garbage", 1000);
  const SoundFile::Identity first = identity();
  EXPECT_EQ(identity(), first) << "the same file, unchanged";
  write("GARBAGE", 1000);  // same size, same time: taken as unchanged
  EXPECT_EQ(identity(), first);
  write("GARBAGE", 2000);
  EXPECT_NE(identity(), first) << "changed at another time";
  write("garbage!", 1000);
  EXPECT_NE(identity(), first) << "another size";
  const fs::path other = name.parent_path() / "other.wav";
  std::ofstream(other) << "garbage";
  const timespec times[2] = {{1000, 0}, {1000, 0}};
  utimensat(AT_FDCWD, other.c_str(), times, 0);
  fs::rename(other, name);
  EXPECT_NE(identity(), first) << "another file in its place";
}

}  // namespace
}  // namespace ui
