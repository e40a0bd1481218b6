#include "runtime/text_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "runtime/cp932.h"
#include "runtime/errors.h"
#include "runtime/tests/scratch_dir.h"

namespace tavelorin {
namespace {

namespace fs = std::filesystem;

class TextFileTest : public testing::ScratchDirTest {
 protected:
  static std::vector<std::string> read_lines(const std::string& path, int count) {
    TextFileReader reader(path);
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back(reader.read_line());
    reader.close();
    return lines;
  }
  static fs::perms mode_of(const std::string& path) { return fs::status(path).permissions(); }

  const std::string old_bytes_ = "old\r\n";
  const std::vector<std::string> new_lines_ = {"a", "", "b"};
  const std::string new_bytes_ = "a\r\n\r\nb\r\n";
};

TEST_F(TextFileTest, ReaderSplitsAtCrAndStopsAtCtrlZ) {
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\rb\r\nc", {"a", "b", "c", "", ""}},
      {"a\r\r\nb\n\r", {"a", "", "b\n", "", ""}},
      {"a\r\n\x1A"
       "b\r\n",
       {"a", "", "", "", ""}},
      {"a\x1A\r\nb", {"a", "", "", "", ""}},
      {"a\r", {"a", "", "", "", ""}},
      {"", {"", "", "", "", ""}},
      {std::string("\0\t \r\n", 5), {std::string("\0\t ", 3), "", "", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    write_bytes("f", c.bytes);
    EXPECT_EQ(read_lines("f", 5), c.lines);
  }
}

TEST_F(TextFileTest, ReaderFailuresAreIoErrors) {
  try {
    TextFileReader reader("missing");
    FAIL() << "opened a missing file";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code(), 2);
    EXPECT_EQ(error.message(), IoError::message_for(2));
  }
  fs::create_directory("dir");
  TextFileReader reader("dir");  // opening a directory works; reading it does not
  try {
    reader.read_line();
    FAIL() << "read a directory";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code(), 5);
  }
}

TEST(IoErrorTest, MapsOperatingSystemErrors) {
  const struct {
    int errno_value;
    int code;
    const char* message;
  } cases[] = {
      {ENOENT, 2, "ﾌｧｲﾙが見つかりません"},
      {ENOTDIR, 3, "不正なﾌｧｲﾙ名です"},
      {ENAMETOOLONG, 3, "不正なﾌｧｲﾙ名です"},
      {EMFILE, 4, "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます"},
      {EACCES, 5, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
      {EROFS, 5, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
      {EISDIR, 5, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
      {ENOSPC, 101, "ﾃﾞｨｽｸがいっぱいです"},
      {EFBIG, EFBIG, "I/O ｴﾗｰ (27)"},
      {EIO, EIO, "I/O ｴﾗｰ (5)"},  // the system's own 5 is no access denial
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errno_value);
    const IoError error = io_error_from_errno(c.errno_value);
    EXPECT_EQ(error.code(), c.code);
    EXPECT_EQ(io_error_code_from_errno(c.errno_value), c.code);
    EXPECT_EQ(error.message(), cp932(c.message));
  }
}

TEST_F(TextFileTest, SaveKeepsModeAndSymlinkAndLeavesNoTemporary) {
  write_bytes("real.dat", old_bytes_);
  fs::permissions("real.dat", fs::perms(0640));
  fs::create_symlink("real.dat", "number.dat");

  write_text_file("number.dat", new_lines_);

  EXPECT_TRUE(fs::is_symlink("number.dat"));
  EXPECT_EQ(read_bytes("real.dat"), new_bytes_);
  EXPECT_EQ(mode_of("real.dat"), fs::perms(0640));
  EXPECT_EQ(entries(), (std::vector<std::string>{"number.dat", "real.dat"}));
}

TEST_F(TextFileTest, SaveIntoDirectoryThatRefusesNewFiles) {
  write_bytes("number.dat", old_bytes_);
  fs::permissions(dir_, fs::perms(0755));
  fs::permissions("number.dat", fs::perms(0644));  // nobody may not write it either

  auto save_as_nobody = [&] {
    return run_in_child([&] {
      if (!become_nobody()) return 90;
      try {
        write_text_file("number.dat", new_lines_);
        return 0;
      } catch (const IoError& error) {
        return error.code();
      }
    });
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

TEST_F(TextFileTest, FailedWriteLeavesOldFileAndNoTemporary) {
  write_bytes("number.dat", old_bytes_);
  // The file-size limit makes the write fail halfway, as a full disk would.
  const int code = run_in_child([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4, 4};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    try {
      write_text_file("number.dat", new_lines_);
      return 0;
    } catch (const IoError& error) {
      return error.code();
    }
  });
  EXPECT_EQ(code, EFBIG);
  EXPECT_EQ(read_bytes("number.dat"), old_bytes_);
  EXPECT_EQ(entries(), std::vector<std::string>{"number.dat"});
}

TEST_F(TextFileTest, SaveOntoDirectoryIsAccessDenied) {
  fs::create_directory("number.dat");
  try {
    write_text_file("number.dat", new_lines_);
    FAIL() << "saved onto a directory";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code(), 5);
  }
  EXPECT_TRUE(fs::is_directory("number.dat"));
}

}  // namespace
}  // namespace tavelorin
