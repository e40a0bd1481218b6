#include "runtime/safe_save.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "runtime/cp932.h"
#include "runtime/errors.h"
#include "runtime/replacement_file.h"
#include "runtime/tests/scratch_dir.h"

namespace tavelorin {
namespace {

namespace fs = std::filesystem;

class SafeSaveTest : public testing::ScratchDirTest {
 protected:
  static fs::perms mode_of(const std::string& path) { return fs::status(path).permissions(); }
  // The save's result as a number: 0, or the code of its I/O error.
  static int save(const std::vector<std::string>& lines) {
    try {
      write_text_file("number.dat", lines);
      return 0;
    } catch (const IoError& error) {
      return error.code();
    }
  }

  // What is named number.dat, directly or behind a symbolic link, but is no regular
  // file is refused as access denied and left as it was: never written into, never
  // replaced, and never waited on. `make` puts the thing at `name`.
  static void expect_save_refused_and_untouched(const std::string& name,
                                                const std::function<int(const char*)>& make,
                                                fs::file_type type) {
    for (const bool behind_link : {false, true}) {
      SCOPED_TRACE(behind_link ? "behind a symbolic link" : "directly");
      const std::string path = behind_link ? name : "number.dat";
      ASSERT_EQ(make(path.c_str()), 0) << std::strerror(errno);
      if (behind_link) fs::create_symlink(name, "number.dat");
      const int code = run_in_child([] {
        alarm(10);
        return save({"new"});
      });
      EXPECT_EQ(code, 5);
      EXPECT_EQ(fs::symlink_status(path).type(), type);
      fs::remove("number.dat");
      if (behind_link) fs::remove(name);
    }
  }

  const std::string old_bytes_ = "old\r\n";
  const std::vector<std::string> new_lines_ = {"new line one", "", "new line three"};
  const std::string new_bytes_ = "new line one\r\n\r\nnew line three\r\n";  // 32 bytes
};

TEST_F(SafeSaveTest, SaveKeepsModeAndSymlinkAndLeavesNoTemporary) {
  write_bytes("real.dat", old_bytes_);
  fs::permissions("real.dat", fs::perms(0640));
  fs::create_symlink("real.dat", "number.dat");

  write_text_file("number.dat", new_lines_);

  EXPECT_TRUE(fs::is_symlink("number.dat"));
  EXPECT_EQ(read_bytes("real.dat"), new_bytes_);
  EXPECT_EQ(mode_of("real.dat"), fs::perms(0640));
  EXPECT_EQ(entries(), (std::vector<std::string>{"number.dat", "real.dat"}));
}

// Bytes are written as given, with no terminator added, over a longer old file too.
TEST_F(SafeSaveTest, SaveFileWritesTheBytesExactly) {
  write_bytes("out.csv", "an old and longer content\r\n");
  const std::string bytes("a,b\n1,\0\x1A", 9);
  save_file("out.csv", bytes);
  EXPECT_EQ(read_bytes("out.csv"), bytes);
  save_file("new.csv", "");
  EXPECT_EQ(read_bytes("new.csv"), "");
  EXPECT_EQ(entries(), (std::vector<std::string>{"new.csv", "out.csv"}));
}

TEST_F(SafeSaveTest, SaveIntoDirectoryThatRefusesNewFiles) {
  write_bytes("number.dat", old_bytes_);
  // Read-only for its owner too, so that an ordinary user running the test meets
  // the same refusals as "nobody" does when root runs it.
  fs::permissions(dir_, fs::perms(0555));
  fs::permissions("number.dat", fs::perms(0444));  // the file may not be written either

  auto save_as_nobody = [&] {
    return run_in_child([&] { return become_nobody() ? save(new_lines_) : 90; });
  };
  EXPECT_EQ(save_as_nobody(), 5);
  EXPECT_EQ(read_bytes("number.dat"), old_bytes_);
  EXPECT_EQ(entries(), std::vector<std::string>{"number.dat"});

  // A writable file in that directory is rewritten in place, as it always was.
  fs::permissions("number.dat", fs::perms(0666));
  EXPECT_EQ(save_as_nobody(), 0);
  EXPECT_EQ(read_bytes("number.dat"), new_bytes_);
  EXPECT_EQ(entries(), std::vector<std::string>{"number.dat"});
}

TEST_F(SafeSaveTest, FailedWriteLeavesOldFileAndNoTemporary) {
  const struct {
    const char* name;
    bool in_place;  // the directory is made read-only
    std::string old_bytes;
  } cases[] = {
      {"new file renamed over", false, old_bytes_},
      {"in place, old file shorter than the limit", true, old_bytes_},
      {"in place, old file longer than the limit", true,
       "old line one\r\nold line two\r\nold line three\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::permissions(dir_, fs::perms(0777));
    write_bytes("number.dat", c.old_bytes);
    fs::permissions("number.dat", fs::perms(0666));
    fs::permissions(dir_, fs::perms(c.in_place ? 0555 : 0777));
    // The file-size limit makes the write fail after 20 bytes, as a full disk would.
    const int code = run_in_child([&] {
      if (c.in_place && !become_nobody()) return 90;
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{20, 20};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 91;
      return save(new_lines_);
    });
    EXPECT_EQ(code, EFBIG);
    EXPECT_EQ(read_bytes("number.dat"), c.old_bytes);
    EXPECT_EQ(entries(), std::vector<std::string>{"number.dat"});
  }
}

// A save streamed in many pieces, small and large: whole new after commit();
// whole old when the stream is dropped before it, and when a write fails part
// way (the file-size limit, as a full disk would), the failure told again by the
// next call. No file of the save's own is left in any case.
TEST_F(SafeSaveTest, StreamedSaveIsOldOrNewWhole) {
  const std::string piece = "0123456789abcdef\r\n";  // 18 bytes
  const std::string big_piece(100000, 'x');          // more than the stream gathers
  constexpr int kPieces = 10000;
  std::string all_pieces;
  for (int i = 0; i < kPieces; ++i) all_pieces += i % 1000 == 999 ? big_piece : piece;
  enum class End { kCommit, kDrop, kLimit };
  // In the child: streams the pieces and ends as told. Returns 0, the code of
  // the save's error, or 9x when the error was not told again.
  auto stream = [&](End end) {
    return run_in_child([&] {
      if (end == End::kLimit) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{300000, 300000};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 91;
      }
      int code = 0;
      SaveStream save("out.csv");
      try {
        for (int i = 0; i < kPieces; ++i) save.write(i % 1000 == 999 ? big_piece : piece);
        if (end != End::kDrop) save.commit();
        return 0;
      } catch (const IoError& error) {
        code = error.code();
      }
      try {
        save.write(piece);
      } catch (const IoError& again) {
        return again.code() == code ? code : 92;
      }
      return 93;
    });
  };
  for (const End end : {End::kCommit, End::kDrop, End::kLimit}) {
    SCOPED_TRACE(static_cast<int>(end));
    write_bytes("out.csv", old_bytes_);
    EXPECT_EQ(stream(end), end == End::kLimit ? EFBIG : 0);
    EXPECT_EQ(read_bytes("out.csv"), end == End::kCommit ? all_pieces : old_bytes_);
    EXPECT_EQ(entries(), std::vector<std::string>{"out.csv"});
  }
}

// Saves killed at random moments, a few hundred times each way: the file always
// starts with the complete old or new lines (in place, a longer old file may keep
// its tail until the next save cuts it), never empty or cut short, and no file of
// the save's own is left once the next save has run.
TEST_F(SafeSaveTest, KilledSaveLeavesOldOrNewLines) {
  const std::vector<std::string> short_lines = {"1", "2", "3"};
  const std::vector<std::string> long_lines = {"a much longer first line", "and a second", "3"};
  const std::string short_bytes = "1\r\n2\r\n3\r\n";
  const std::string long_bytes = "a much longer first line\r\nand a second\r\n3\r\n";
  constexpr int kKills = 200;
  std::minstd_rand random(8);
  for (const bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "in place" : "renamed over");
    fs::permissions(dir_, fs::perms(0777));
    write_bytes("number.dat", long_bytes);
    fs::permissions("number.dat", fs::perms(0666));
    if (in_place) fs::permissions(dir_, fs::perms(0555));
    int torn = 0;
    for (int kill_number = 0; kill_number < kKills; ++kill_number) {
      const pid_t saver = fork();
      if (saver == 0) {
        if (in_place && !become_nobody()) _exit(90);
        for (int round = 0;; ++round) {
          if (save(round % 2 == 0 ? short_lines : long_lines) != 0) _exit(91);
        }
      }
      ASSERT_GT(saver, 0);
      usleep(static_cast<useconds_t>(random() % 2000));
      kill(saver, SIGKILL);
      int status = 0;
      waitpid(saver, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child failed: " << WEXITSTATUS(status);
      const std::string now = read_bytes("number.dat");
      if (!now.starts_with(short_bytes) && !now.starts_with(long_bytes)) {
        ADD_FAILURE() << "after kill " << kill_number << ": " << ::testing::PrintToString(now);
        if (++torn > 3) break;
      }
    }
    EXPECT_EQ(run_in_child([&] { return in_place && !become_nobody() ? 90 : save(short_lines); }),
              0);
    EXPECT_EQ(read_bytes("number.dat"), short_bytes);
    EXPECT_EQ(entries(), std::vector<std::string>{"number.dat"});
  }
}

// A file system may refuse to rename a new file over the old one for reasons
// nobody foresees (some FUSE and network mounts). Then the save rewrites the file
// in place, or creates it, and the new file it made is gone.
TEST_F(SafeSaveTest, RefusedRenameFallsBackToWritingInPlace) {
  static int refusal = 0;
  ReplacementFile::replace_rename_for_tests([](const char*, const char*) {
    errno = refusal;
    return -1;
  });
  for (const int error : {EPERM, EACCES, EXDEV, EBUSY, EIO}) {
    refusal = error;
    for (const bool exists : {true, false}) {
      SCOPED_TRACE(std::string(std::strerror(error)) + (exists ? ", over a file" : ", new file"));
      fs::remove("number.dat");
      if (exists) write_bytes("number.dat", "an old file longer than the new one\r\n");
      EXPECT_EQ(save(new_lines_), 0);
      EXPECT_EQ(read_bytes("number.dat"), new_bytes_);
      EXPECT_EQ(entries(), std::vector<std::string>{"number.dat"});
    }
  }
  ReplacementFile::replace_rename_for_tests(nullptr);
}

// A folder with the append-only attribute takes new files but never lets a name
// go: no rename, no removal. The save writes in place there without ever naming
// a file of its own, and when that fails too the old file stays as it was.
TEST_F(SafeSaveTest, SaveInAppendOnlyFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to set the append-only attribute";
  const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  auto set_flags = [&](int flags) { return ioctl(folder, FS_IOC_SETFLAGS, &flags); };
  int flags = 0;
  if (ioctl(folder, FS_IOC_GETFLAGS, &flags) != 0 || set_flags(flags | FS_APPEND_FL) != 0) {
    const int error = errno;
    close(folder);
    GTEST_SKIP() << "the file system of " << dir_
                 << " has no append-only attribute: " << std::strerror(error);
  }
  write_bytes("old.dat", old_bytes_);  // made before: the attribute forbids nothing but removal
  const struct {
    const char* name;
    const char* file;
    bool exists;
    rlim_t size_limit;  // the write fails past it, as on a full disk
    int code;
  } cases[] = {
      {"over a file", "old.dat", true, RLIM_INFINITY, 0},
      {"new file", "new.dat", false, RLIM_INFINITY, 0},
      {"over a file, the write failing", "old.dat", true, 20, EFBIG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = read_bytes(c.file);
    const int code = run_in_child([&] {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{c.size_limit, c.size_limit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 91;
      try {
        write_text_file(c.file, new_lines_);
        return 0;
      } catch (const IoError& error) {
        return error.code();
      }
    });
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(read_bytes(c.file), c.code == 0 ? new_bytes_ : before);
  }
  // An output is refused there before anything is named: a kill could leave
  // nothing but a part of it, which nobody could remove.
  try {
    save_file("old.dat", "output");
    ADD_FAILURE() << "an output saved in an append-only folder";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code(), 5);
    EXPECT_NE(error.message().find(cp932("追記専用")), std::string::npos);
  }
  EXPECT_EQ(read_bytes("old.dat"), new_bytes_);
  EXPECT_EQ(entries(), (std::vector<std::string>{"new.dat", "old.dat"}));
  set_flags(flags);
  close(folder);
}

TEST_F(SafeSaveTest, SaveKeepsHardLinksOneFile) {
  write_bytes("number.dat", old_bytes_);
  fs::create_hard_link("number.dat", "other.dat");
  EXPECT_EQ(save(new_lines_), 0);
  EXPECT_TRUE(fs::equivalent("number.dat", "other.dat"));
  EXPECT_EQ(read_bytes("other.dat"), new_bytes_);
  EXPECT_EQ(entries(), (std::vector<std::string>{"number.dat", "other.dat"}));
}

// Two savers rewrite a hard-linked file in place, set A and set B in turn, while
// this process loads it again and again: every load is one set whole, never a mix
// of two saves. Long lines make a load take many reads, so that a save landing
// between two of them shows.
TEST_F(SafeSaveTest, LoadsDuringInPlaceSavesAreWhole) {
  const std::vector<std::string> set_a(3, std::string(200000, 'a'));
  const std::vector<std::string> set_b(3, std::string(150000, 'b'));
  write_text_file("number.dat", set_a);
  fs::create_hard_link("number.dat", "other.dat");
  std::vector<pid_t> savers;
  for (int saver = 0; saver < 2; ++saver) {
    const pid_t pid = fork();
    if (pid == 0) {
      for (int round = saver;; ++round) {
        if (save(round % 2 == 0 ? set_a : set_b) != 0) _exit(91);
      }
    }
    ASSERT_GT(pid, 0);
    savers.push_back(pid);
  }
  constexpr int kLoads = 500;
  int mixed = 0;
  int failed = 0;
  for (int load = 0; load < kLoads; ++load) {
    try {
      const std::vector<std::string> lines = read_lines("number.dat", 3);
      if (lines != set_a && lines != set_b) ++mixed;
    } catch (const IoError&) {
      ++failed;
    }
  }
  for (const pid_t pid : savers) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "a saver failed: " << WEXITSTATUS(status);
  }
  EXPECT_EQ(mixed, 0) << "of " << kLoads << " loads";
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(fs::equivalent("number.dat", "other.dat"));
}

// A lock that another holds and never gives up (a save stopped mid-way, or a
// hostile process) makes a load and an in-place save give up, after a bounded
// wait, as access denied; the file stays as it was.
TEST_F(SafeSaveTest, LockHeldForEverIsGivenUpOn) {
  write_bytes("number.dat", old_bytes_);
  fs::create_hard_link("number.dat", "other.dat");
  const struct {
    const char* name;
    short held;
    std::function<int()> body;
  } cases[] = {
      {"load under an exclusive lock", F_WRLCK,
       [] {
         try {
           TextFileReader reader("number.dat");
           return 0;
         } catch (const IoError& error) {
           return error.message() == cp932("ﾌｧｲﾙへのｱｸｾｽが拒否されました") ? error.code() : 91;
         }
       }},
      {"in-place save under a shared lock", F_RDLCK, [&] { return save(new_lines_); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int holder = open("number.dat", O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    struct flock lock {};
    lock.l_type = c.held;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(holder, F_OFD_SETLK, &lock), 0) << std::strerror(errno);
    EXPECT_EQ(run_in_child([&] {
                alarm(60);  // a wait without end ends the child instead of the test run
                return c.body();
              }),
              5);
    close(holder);
    EXPECT_EQ(read_bytes("number.dat"), old_bytes_);
  }
}

// Two savers in one folder, each process 1 of a pid namespace of its own (two
// containers sharing the folder): neither's clean-up takes the other's live
// temporary for a leftover, so every save succeeds, and none is left behind. With
// /proc hidden the temporaries are named from the start.
TEST_F(SafeSaveTest, SaversInTwoPidNamespacesLeaveEachOtherAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make pid namespaces";
  constexpr int kSaves = 1000;
  for (const bool hide_proc : {false, true}) {
    SCOPED_TRACE(hide_proc ? "named temporaries" : "nameless temporaries");
    write_bytes("number.dat", old_bytes_);
    // Each saver reports its failed saves (up to 80) by its exit status; 90 and
    // above when its namespaces could not be made.
    auto saver = [&](const std::vector<std::string>& lines) {
      return [&, lines] {
        if (unshare(CLONE_NEWPID | CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
          return 90;
        }
        if (hide_proc && mount("none", "/proc", "tmpfs", 0, nullptr) != 0) return 91;
        return run_in_child([&] {
          if (getpid() != 1) return 92;
          int failed = 0;
          for (int save_number = 0; save_number < kSaves; ++save_number) {
            if (save(lines) != 0 && failed < 80) ++failed;
          }
          return failed;
        });
      };
    };
    const pid_t first = fork();
    if (first == 0) _exit(saver({"first"})());
    ASSERT_GT(first, 0);
    const int second = run_in_child(saver({"second"}));
    int status = 0;
    waitpid(first, &status, 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "first saver's failures";
    EXPECT_EQ(second, 0) << "second saver's failures";
    EXPECT_EQ(entries(), std::vector<std::string>{"number.dat"});
  }
}

// Another user saves a file of root's that they may write: the file keeps its
// owner, group and mode, in a sticky directory (which refuses the rename) too.
TEST_F(SafeSaveTest, SaveByAnotherUserKeepsTheOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
  for (const auto directory : {fs::perms(0777), fs::perms(01777)}) {
    SCOPED_TRACE(::testing::PrintToString(static_cast<int>(directory)));
    write_bytes("number.dat", old_bytes_);
    ASSERT_EQ(chown("number.dat", 0, 100), 0);
    fs::permissions("number.dat", fs::perms(0666));
    fs::permissions(dir_, directory);
    EXPECT_EQ(run_in_child([&] { return become_nobody() ? save(new_lines_) : 90; }), 0);
    struct stat info;
    ASSERT_EQ(stat("number.dat", &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(info.st_gid, 100u);
    EXPECT_EQ(info.st_mode & 07777, 0666u);
    EXPECT_EQ(read_bytes("number.dat"), new_bytes_);
    EXPECT_EQ(entries(), std::vector<std::string>{"number.dat"});
  }
}

// A file mounted over number.dat (a container's single-file volume) cannot be
// renamed over: it is rewritten in place, and the mounted file holds the new lines.
TEST_F(SafeSaveTest, SaveOntoMountPointWritesThrough) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a file";
  write_bytes("number.dat", old_bytes_);
  write_bytes("volume.dat", old_bytes_);
  const int code = run_in_child([&] {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("volume.dat", "number.dat", nullptr, MS_BIND, nullptr) != 0) {
      return 90;
    }
    return save(new_lines_);
  });
  if (code == 90) GTEST_SKIP() << "cannot mount here";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(read_bytes("volume.dat"), new_bytes_);
  EXPECT_EQ(read_bytes("number.dat"), old_bytes_);  // outside the child's mount
  EXPECT_EQ(entries(), (std::vector<std::string>{"number.dat", "volume.dat"}));
}

TEST_F(SafeSaveTest, SaveOntoPipeOrDirectoryIsRefused) {
  expect_save_refused_and_untouched(
      "pipe", [](const char* path) { return mkfifo(path, 0666); }, fs::file_type::fifo);
  expect_save_refused_and_untouched(
      "directory", [](const char* path) { return mkdir(path, 0777); }, fs::file_type::directory);
}

// A device node of its own (a twin of /dev/null), so that a fault cannot harm the
// system's.
TEST_F(SafeSaveTest, SaveOntoDeviceIsRefused) {
  if (mknod("probe", S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "cannot make a device node here (needs root): " << std::strerror(errno);
  }
  fs::remove("probe");
  expect_save_refused_and_untouched(
      "device", [](const char* path) { return mknod(path, S_IFCHR | 0666, makedev(1, 3)); },
      fs::file_type::character);
}

}  // namespace
}  // namespace tavelorin
