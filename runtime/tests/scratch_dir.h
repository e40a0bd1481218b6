#pragma once
// Test support: every test that touches files runs in a fresh temporary working
// directory, and some run a piece of code in a forked child (as another user, or
// with lowered limits) so that the test process itself keeps its rights.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/text_file.h"

namespace tavelorin::testing {

class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "tavelorin-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    std::filesystem::remove_all(dir_);
  }

  static void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The first `count` lines of a file, by the program's own reader.
  static std::vector<std::string> read_lines(const std::string& path, int count) {
    TextFileReader reader(path);
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back(reader.read_line());
    reader.close();
    return lines;
  }
  // Names in the directory, so a test can see that no temporary file was left.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Runs `body` in a forked child and returns its exit status (-1 if it did not
  // exit normally). Assertions cannot cross the fork: `body` reports by its result.
  static int run_in_child(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
      int result = 98;
      try {
        result = body();
      } catch (...) {
        result = 99;
      }
      _exit(result);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  // In a child: gives up root for the unprivileged user "nobody", so that file
  // permissions apply as they do to a user. A test run by a user is there already.
  static bool become_nobody() {
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
  }

  std::filesystem::path dir_;

 private:
  std::filesystem::path previous_;
};

}  // namespace tavelorin::testing
