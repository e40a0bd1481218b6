// The save of outputs (save_file, SaveStream) beside the winning numbers' save
// (save_or_rewrite_file): where each writes, what each refuses, and what a kill
// leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "runtime/cp932.h"
#include "runtime/errors.h"
#include "runtime/safe_save.h"
#include "runtime/tests/scratch_dir.h"

namespace tavelorin {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

class OutputSaveTest : public testing::ScratchDirTest {
 protected:
  // Empties the scratch folder and gives it back to its owner as it was made.
  void clear_folder() {
    fs::permissions(dir_, fs::perms(0700));
    ASSERT_EQ(chown(dir_.c_str(), geteuid(), getegid()), 0);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
  }

  // The content of `path`, or "(missing)".
  static std::string content(const std::string& path) {
    return fs::exists(fs::symlink_status(path)) ? read_bytes(path) : "(missing)";
  }

  // Every name under the scratch folder, subfolders included.
  std::vector<std::string> all_entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      names.push_back(fs::relative(entry.path(), dir_).string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  const std::string old_bytes_ = "old,bytes\r\n";
  const std::string new_bytes_ = "\xEF\xBB\xBFnew,bytes\r\n1,2\r\n";
};

// Targets and routes. An output is saved whole or refused before a byte is
// written, with a message that says why; the winning numbers' save writes in
// place where an output is refused. Links are followed as the system follows
// them. What is not saved keeps its old bytes, and nothing else appears.
TEST_F(OutputSaveTest, TargetsAndWhatEachSaveDoes) {
  const bool root = geteuid() == 0;
  auto plant_link = [](const char* target, const char* link, uid_t owner) {
    fs::create_symlink(target, link);
    return lchown(link, owner, owner) == 0;
  };
  const struct {
    const char* name;
    bool needs_root;
    bool as_nobody;              // the save runs as "nobody" (as root: after giving it up)
    std::function<bool()> make;  // in the scratch folder; false when it failed
    const char* path;            // given to the save
    const char* file;            // the file written, if any
    const char* output_refusal;  // a part of the output's message; nullptr: saved
    const char* numbers_refusal;
    std::function<bool()> in_child = nullptr;  // before the save; false when it failed
  } cases[] = {
      {"plain file", false, false, [&] { return write_bytes("t.csv", old_bytes_), true; }, "t.csv",
       "t.csv", nullptr, nullptr},
      {"missing file", false, false, [] { return true; }, "t.csv", "t.csv", nullptr, nullptr},
      {"second hard link", false, false,
       [&] {
         write_bytes("t.csv", old_bytes_);
         return link("t.csv", "u.csv") == 0;
       },
       "t.csv", "t.csv", "ハードリンク", nullptr},
      {"folder that takes no new file", false, true,
       [&] {
         write_bytes("t.csv", old_bytes_);
         fs::permissions("t.csv", fs::perms(0666));
         fs::permissions(".", fs::perms(0555));
         return true;
       },
       "t.csv", "t.csv", "新しいファイルを作れない", nullptr},
      {"another user's file", true, true,
       [&] {
         write_bytes("t.csv", old_bytes_);
         fs::permissions("t.csv", fs::perms(0666));
         fs::permissions(".", fs::perms(0777));
         return true;
       },
       "t.csv", "t.csv", "ほかのユーザーかグループのファイル", nullptr},
      {"another user's file in another user's sticky folder", true, true,
       [&] {
         write_bytes("t.csv", old_bytes_);
         fs::permissions("t.csv", fs::perms(0666));
         fs::permissions(".", fs::perms(01777));
         return true;
       },
       "t.csv", "t.csv", "共有フォルダーにあるほかのユーザーのファイル", nullptr},
      {"file mounted over", true, false,
       [&] {
         write_bytes("t.csv", old_bytes_);
         write_bytes("volume.csv", old_bytes_);
         return true;
       },
       "t.csv", "volume.csv", "マウントされたファイル", nullptr,
       [] {
         return unshare(CLONE_NEWNS) == 0 &&
                mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                mount("volume.csv", "t.csv", nullptr, MS_BIND, nullptr) == 0;
       }},
      {"own link in a sticky folder", false, false,
       [&] {
         fs::create_directory("elsewhere");
         write_bytes("elsewhere/t.csv", old_bytes_);
         fs::permissions(".", fs::perms(01777));
         return plant_link("elsewhere/t.csv", "t.csv", geteuid());
       },
       "t.csv", "elsewhere/t.csv", nullptr, nullptr},
      {"link planted in a sticky folder", true, false,
       [&] {
         fs::create_directory("elsewhere");
         write_bytes("elsewhere/t.csv", old_bytes_);
         fs::permissions(".", fs::perms(01777));
         return plant_link("elsewhere/t.csv", "t.csv", kNobody);
       },
       "t.csv", "elsewhere/t.csv", "シンボリックリンク", "シンボリックリンク"},
      {"dangling link planted in a sticky folder", true, false,
       [&] {
         fs::create_directory("elsewhere");
         fs::permissions(".", fs::perms(01777));
         return plant_link("elsewhere/t.csv", "t.csv", kNobody);
       },
       "t.csv", "elsewhere/t.csv", "シンボリックリンク", "シンボリックリンク"},
      {"link of the sticky folder's owner", true, false,
       [&] {
         fs::create_directory("elsewhere");
         write_bytes("elsewhere/t.csv", old_bytes_);
         fs::permissions(".", fs::perms(01777));
         return chown(".", kNobody, kNobody) == 0 &&
                plant_link("elsewhere/t.csv", "t.csv", kNobody);
       },
       "t.csv", "elsewhere/t.csv", nullptr, nullptr},
      {"another user's link in a folder that is not sticky", true, false,
       [&] {
         fs::create_directory("elsewhere");
         write_bytes("elsewhere/t.csv", old_bytes_);
         fs::permissions(".", fs::perms(0777));
         return plant_link("elsewhere/t.csv", "t.csv", kNobody);
       },
       "t.csv", "elsewhere/t.csv", nullptr, nullptr},
  };
  for (const bool output : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(output ? "output: " : "winning numbers: ") + c.name);
      if (c.needs_root && !root) {
        if (output) std::cout << "skipped without root: " << c.name << "\n";
        continue;
      }
      clear_folder();
      ASSERT_TRUE(c.make()) << std::strerror(errno);
      const std::string before = content(c.file);
      std::vector<std::string> names_before = all_entries();
      const char* refusal = output ? c.output_refusal : c.numbers_refusal;
      // 0 saved, the error's code, or 97 when the message does not say why.
      const int code = run_in_child([&] {
        if (c.in_child && !c.in_child()) return 90;
        if (c.as_nobody && !become_nobody()) return 91;
        try {
          if (output) {
            save_file(c.path, new_bytes_);
          } else {
            save_or_rewrite_file(c.path, new_bytes_);
          }
          return 0;
        } catch (const IoError& error) {
          const bool says_why =
              refusal != nullptr && error.message().find(cp932(refusal)) != std::string::npos;
          return says_why ? error.code() : 97;
        }
      });
      EXPECT_EQ(code, refusal != nullptr ? 5 : 0);
      EXPECT_EQ(content(c.file), refusal != nullptr ? before : new_bytes_);
      if (before == "(missing)" && refusal == nullptr) {
        names_before.push_back(fs::relative(fs::absolute(c.file), dir_).string());
        std::sort(names_before.begin(), names_before.end());
      }
      EXPECT_EQ(all_entries(), names_before);
    }
  }
  clear_folder();
}

// A link read through /proc reports 64 bytes whatever it holds: /dev/stdout on a
// file whose path is longer than that is still saved at that path, not at a
// path cut short.
TEST_F(OutputSaveTest, LinkLongerThanItsReportedSizeIsReadWhole) {
  const std::string folder(80, 'd');
  fs::create_directory(folder);
  const std::string file = (dir_ / folder / "out.csv").string();
  write_bytes(file, old_bytes_);
  const int code = run_in_child([&] {
    const int fd = open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || dup2(fd, 1) != 1) return 90;
    save_file("/dev/stdout", new_bytes_);
    return 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(read_bytes(file), new_bytes_);
  EXPECT_EQ(all_entries(), (std::vector<std::string>{folder, folder + "/out.csv"}));
}

// Outputs saved again and again, each killed at a random moment by SIGKILL,
// SIGTERM or SIGINT, on each route: a new file without a name until it is renamed
// (through /proc), a new file named from the start (/proc hidden, as on a FUSE
// mount), and a target refused for its second hard link. The target holds its
// old bytes or one whole save's, never a part. An interrupted or terminated save
// leaves nothing behind; a killed one's new file is removed by the next save in
// that folder, whatever file that one saves.
TEST_F(OutputSaveTest, KilledSavesLeaveTheTargetWholeAndNothingBehind) {
  const std::string first(1 << 20, 'a');
  const std::string second = std::string(700000, 'b') + "\r\n";
  enum class Route { kNameless, kNamed, kRefused };
  const struct {
    const char* name;
    Route route;
  } routes[] = {{"nameless new file", Route::kNameless},
                {"named new file", Route::kNamed},
                {"refused", Route::kRefused}};
  constexpr int kKills = 30;
  constexpr int kSignals[] = {SIGKILL, SIGTERM, SIGINT};
  std::minstd_rand random(22);
  for (const auto& r : routes) {
    SCOPED_TRACE(r.name);
    if (r.route == Route::kNamed && geteuid() != 0) {
      std::cout << "skipped without root (hiding /proc needs a mount): " << r.name << "\n";
      continue;
    }
    clear_folder();
    write_bytes("out.csv", old_bytes_);
    std::vector<std::string> names{"out.csv"};
    if (r.route == Route::kRefused) {
      ASSERT_EQ(link("out.csv", "link.csv"), 0);
      names = {"link.csv", "out.csv"};
    }
    int leftovers_after_kill = 0;
    for (int kill_number = 0; kill_number < kKills; ++kill_number) {
      const int signal_number = kSignals[random() % 3];
      const pid_t saver = fork();
      if (saver == 0) {
        if (r.route == Route::kNamed &&
            (unshare(CLONE_NEWNS) != 0 ||
             mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             mount("none", "/proc", "tmpfs", 0, nullptr) != 0 ||
             access("/proc/self/fd", F_OK) == 0)) {
          _exit(90);
        }
        for (int round = 0;; ++round) {
          try {
            SaveStream save("out.csv");
            const std::string& bytes = round % 2 == 0 ? first : second;
            for (std::size_t at = 0; at < bytes.size(); at += 4096) {
              save.write(std::string_view(bytes).substr(at, 4096));
            }
            save.commit();
          } catch (const IoError& error) {
            if (r.route != Route::kRefused || error.code() != 5) _exit(91);
          }
        }
      }
      ASSERT_GT(saver, 0);
      usleep(static_cast<useconds_t>(random() % 30000));
      kill(saver, signal_number);
      int status = 0;
      waitpid(saver, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status)) << "the saver failed: " << WEXITSTATUS(status);
      EXPECT_EQ(WTERMSIG(status), signal_number);
      const std::string now = read_bytes("out.csv");
      EXPECT_TRUE(now == old_bytes_ || now == first || now == second)
          << "after kill " << kill_number << ": " << now.size() << " bytes";
      if (r.route == Route::kRefused) {
        EXPECT_EQ(now, old_bytes_);
      }
      if (signal_number == SIGKILL) {
        if (entries() != names) ++leftovers_after_kill;
      } else {
        EXPECT_EQ(entries(), names) << "after " << strsignal(signal_number);
      }
      // The next save, of another file, clears a killed one's leftover away.
      save_file("other.csv", "x");
      std::vector<std::string> with_other = names;
      with_other.push_back("other.csv");
      std::sort(with_other.begin(), with_other.end());
      EXPECT_EQ(entries(), with_other);
      fs::remove("other.csv");
    }
    std::cout << r.name << ": " << leftovers_after_kill
              << " SIGKILLs left a new file for the next save to remove\n";
  }
  clear_folder();
}

}  // namespace
}  // namespace tavelorin
