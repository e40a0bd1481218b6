/*
 * Tests TextFileReader: how it splits lines at CR and CR LF and stops at Ctrl-Z, including
 * terminators that straddle the 64 KiB buffer refill; that open failures become IoError codes 2
 * and 5; and that a line of exactly 1 MiB is accepted while a longer one is refused.
 */
#include "runtime/text_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "runtime/cp932.h"
#include "runtime/errors.h"
#include "runtime/tests/scratch_dir.h"

namespace tavelorin {
namespace {

namespace fs = std::filesystem;

using TextFileTest = testing::ScratchDirTest;

// Example: "a\r\r\nb\n\r" gives "a" at the lone CR, then an empty line ended by CR LF, then "b\n",
// because an LF with no CR before it stays in the line; after the final CR the data ends.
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
      // A terminator around the 64 KiB where the reader refills its buffer.
      {std::string(65535, 'x') + "\r\nb", {std::string(65535, 'x'), "b", "", "", ""}},
      {std::string(65536, 'x') + "\r\nb", {std::string(65536, 'x'), "b", "", "", ""}},
      {std::string(65535, 'x') + "\r\x1A", {std::string(65535, 'x'), "", "", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    write_bytes("f", c.bytes);
    // Five lines are always requested, so lines past the end of the data must come back empty, not
    // as an error.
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
  try {
    TextFileReader reader("dir");
    FAIL() << "opened a directory";
  } catch (const IoError& error) {
    // A directory is refused as access denied (5) rather than opened.
    EXPECT_EQ(error.code(), 5);
  }
}

TEST_F(TextFileTest, LinesUpToOneMebibyteAreReadWholeAndLongerOnesRefused) {
  constexpr std::size_t kMebibyte = 1 << 20;
  // The first line is exactly kMaxLineBytes long and passes the check; the second is one byte
  // longer and fails it with EFBIG.
  write_bytes("f", std::string(kMebibyte, '1') + "\r\n" + std::string(kMebibyte + 1, '2') + "\r\n");
  TextFileReader reader("f");
  EXPECT_EQ(reader.read_line().size(), kMebibyte);
  try {
    reader.read_line();
    FAIL() << "took a line of more than a mebibyte";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code(), EFBIG);  // the system's "file too large"
    EXPECT_EQ(error.message(), cp932("I/O ｴﾗｰ (27)"));
  }
}

}  // namespace
}  // namespace tavelorin
