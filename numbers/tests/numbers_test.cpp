/*
 * Tests how WinningNumbers loads and parses the winning-number file and how SaveNumberFile writes
 * it, each test in its own scratch directory. Load cases write raw bytes, then compare the loaded
 * lines and the NumbersComplete flag. Parse cases fill the eight number lines directly and check
 * the ordered WinNo cells and the WinTail digit tables. Loads that could block, or that change a
 * process limit, run in a child whose exit code carries the outcome back.
 */
#include "numbers/numbers.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <vector>

#include "runtime/cp932.h"
#include "runtime/errors.h"
#include "runtime/tests/scratch_dir.h"

namespace tavelorin {
namespace {

using Lines = std::vector<std::string>;

// A complete number.dat, line by line, without terminators.
Lines valid_lines() {
  return {number_file_header(1),
          "123456",
          "100000",
          number_file_header(2),
          "12345",
          number_file_header(3),
          "1234",
          "5678",
          number_file_header(4),
          "56",
          "12",
          "34"};
}

// Every line gets the terminator, the last one included, so a case that wants the last one missing
// cuts it off afterwards.
std::string joined(const Lines& lines, const std::string& terminator) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + terminator;
  return bytes;
}

// The valid lines with some of them (numbered from 1) replaced.
Lines valid_except(const std::map<int, std::string>& changes) {
  Lines lines = valid_lines();
  // Keys are file line numbers from 1 to 12, so {5, ...} replaces the first number of class 2.
  for (const auto& [number, text] : changes) lines[number - 1] = text;
  return lines;
}

class NumbersTest : public testing::ScratchDirTest {
 protected:
  Lines loaded_lines() const { return Lines(w_.NumberLines.begin() + 1, w_.NumberLines.end()); }

  WinningNumbers w_;
};

TEST_F(NumbersTest, LoadSplitsTheFileIntoTwelveLines) {
  const Lines v = valid_lines();
  const std::string valid = joined(v, "\r\n");
  Lines lf_only(kNumberFileLines, "");  // no CR anywhere: all of it is line 1
  lf_only[0] = joined(v, "\n");
  // In these cases complete is 1 exactly when none of the twelve loaded lines is empty; a blank "
  // " number or an "x" header still counts.
  const struct {
    const char* name;
    std::string bytes;
    Lines lines;
    int complete;
  } cases[] = {
      {"complete", valid, v, 1},
      {"last line without CR LF", valid.substr(0, valid.size() - 2), v, 1},
      {"lone CR terminators", joined(v, "\r"), v, 1},
      {"thirteenth line ignored", valid + "13\r\n14", v, 1},
      {"blank number line", joined(valid_except({{5, "   "}}), "\r\n"), valid_except({{5, "   "}}),
       1},
      {"header of any text", joined(valid_except({{4, "x"}}), "\r\n"), valid_except({{4, "x"}}), 1},
      {"empty header", joined(valid_except({{4, ""}}), "\r\n"), valid_except({{4, ""}}), 0},
      {"eleven lines", joined(Lines(v.begin(), v.end() - 1), "\r\n"), valid_except({{12, ""}}), 0},
      {"Ctrl-Z after line 5",
       joined(Lines(v.begin(), v.begin() + 5), "\r\n") + "\x1A" +
           joined(Lines(v.begin() + 5, v.end()), "\r\n"),
       valid_except({{6, ""}, {7, ""}, {8, ""}, {9, ""}, {10, ""}, {11, ""}, {12, ""}}), 0},
      {"LF only", joined(v, "\n"), lf_only, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_bytes(kNumberFileName, c.bytes);
    w_.LoadNumberFile();
    EXPECT_EQ(loaded_lines(), c.lines);
    EXPECT_EQ(w_.NumbersComplete, c.complete);
  }
}

TEST_F(NumbersTest, FailedLoadKeepsThePreviousRead) {
  write_bytes(kNumberFileName, joined(valid_lines(), "\r\n"));
  w_.LoadNumberFile();
  std::filesystem::remove(kNumberFileName);
  try {
    w_.LoadNumberFile();
    FAIL() << "loaded a missing file";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code(), 2);
    EXPECT_EQ(error.message(), cp932("ﾌｧｲﾙが見つかりません"));
  }
  // The lines and the flag from the first load survive the failed second one.
  EXPECT_EQ(loaded_lines(), valid_lines());
  EXPECT_EQ(w_.NumbersComplete, 1);
}

// A pipe or a device named number.dat is refused at once as access denied: the
// start-up neither waits on it for ever nor reads without end.
TEST_F(NumbersTest, LoadRefusesWhatIsNoRegularFile) {
  const struct {
    const char* name;
    std::function<int()> make;
  } cases[] = {
      {"pipe", [] { return mkfifo(kNumberFileName, 0666); }},
      {"endless device behind a symbolic link",
       [] { return symlink("/dev/zero", kNumberFileName); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.make(), 0);
    // The exit codes 91 and 92 mark a wrong message and a state that is no longer the untouched
    // empty one, so only the expected code passes.
    const int code = run_in_child([&] {
      alarm(10);  // a load that blocks ends the child instead of the test run
      try {
        w_.LoadNumberFile();
        return 0;
      } catch (const IoError& error) {
        if (error.message() != cp932("ﾌｧｲﾙへのｱｸｾｽが拒否されました")) return 91;
        return w_.NumbersComplete == 0 && loaded_lines() == Lines(kNumberFileLines) ? error.code()
                                                                                    : 92;
      }
    });
    EXPECT_EQ(code, 5);
    std::filesystem::remove(kNumberFileName);
  }
}

// A gigabyte of one line (a sparse file of zero bytes) is refused after its first
// mebibyte; the same gigabyte after twelve good lines is never read.
TEST_F(NumbersTest, LoadOfAHugeFileStopsEarly) {
  constexpr off_t kGigabyte = off_t{1} << 30;
  write_bytes(kNumberFileName, "");
  // Growing the empty file by truncate adds a gigabyte of zero bytes without writing them.
  ASSERT_EQ(truncate(kNumberFileName, kGigabyte), 0);
  try {
    w_.LoadNumberFile();
    FAIL() << "took a gigabyte line";
  } catch (const IoError& error) {
    EXPECT_EQ(error.message(), cp932("I/O ｴﾗｰ (27)"));
  }

  write_bytes(kNumberFileName, joined(valid_lines(), "\r\n"));
  ASSERT_EQ(truncate(kNumberFileName, kGigabyte), 0);
  w_.LoadNumberFile();
  EXPECT_EQ(loaded_lines(), valid_lines());
  EXPECT_EQ(w_.NumbersComplete, 1);
}

TEST_F(NumbersTest, TooManyOpenFiles) {
  write_bytes(kNumberFileName, joined(valid_lines(), "\r\n"));
  const int code = run_in_child([&] {
    const rlimit none{0, 0};
    // A limit of 0 lets no further descriptor be opened. The child keeps the test process's own
    // limit untouched, and 90 marks a limit that could not be set.
    if (setrlimit(RLIMIT_NOFILE, &none) != 0) return 90;
    try {
      w_.LoadNumberFile();
      return 0;
    } catch (const IoError& error) {
      return error.message() == cp932("ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます") ? error.code() : 91;
    }
  });
  EXPECT_EQ(code, 4);
}

// The eight number lines in file order (lines 2, 3, 5, 7, 8, 10, 11, 12).
void set_numbers(WinningNumbers& w, const Lines& eight) {
  // kNumberPlaces gives the file line of the i-th number. Lines past eight.size() keep their text.
  for (std::size_t i = 0; i < eight.size(); ++i) w.NumberLines[kNumberPlaces[i].line] = eight[i];
}

std::vector<std::int32_t> win_no(const WinningNumbers& w) {
  std::vector<std::int32_t> cells;
  // The cells come out in the order of kNumberPlaces, so they line up with the eight input lines.
  for (const NumberPlace& place : kNumberPlaces)
    cells.push_back(w.WinNo[place.prize_class][place.slot]);
  return cells;
}

TEST_F(NumbersTest, ParseOrdersEachClass) {
  // Numbers come back sorted ascending within their class. "$" reads hexadecimal ("$1E240" gives
  // 123456), leading zeros and a leading blank are accepted, and both of the duplicate 34s stay.
  const struct {
    Lines eight;
    std::vector<std::int32_t> ordered;
  } cases[] = {
      {{"123456", "100000", "12345", "1234", "5678", "56", "12", "34"},
       {100000, 123456, 12345, 1234, 5678, 12, 34, 56}},
      {{"000123", "-12345", "$1E240", " 5678", "1234", "34", "34", "12"},
       {-12345, 123, 123456, 1234, 5678, 12, 34, 34}},
      {{"1", "1", "0", "9999", "-1", "90", "10", "50"}, {1, 1, 0, -1, 9999, 10, 50, 90}},
  };
  for (const auto& c : cases) {
    set_numbers(w_, c.eight);
    w_.ParseNumbers();
    EXPECT_EQ(win_no(w_), c.ordered) << ::testing::PrintToString(c.eight);
  }
}

TEST_F(NumbersTest, ParseFillsTailsOfTheClassDigitsOnly) {
  set_numbers(w_, {"123456", "-12345", "000123", "-2147483648", "$7FFFFFFF", "7", "-7", "42"});
  w_.ParseNumbers();
  using Row = std::array<std::int32_t, 7>;
  // Slots count from 1 in sorted order. Element k holds the last k digits with the sign kept, up
  // to the class's digit count (6, 5, 4, 2 for classes 1 to 4). For -12345, k = 2 gives -45, and k
  // = 6 still gives -12345.
  EXPECT_EQ(w_.WinTail[1][1], (Row{0, -5, -45, -345, -2345, -12345, -12345}));
  EXPECT_EQ(w_.WinTail[1][2], (Row{0, 6, 56, 456, 3456, 23456, 123456}));
  EXPECT_EQ(w_.WinTail[2][1], (Row{0, 3, 23, 123, 123, 123, 0}));
  // The lowest int32 gives -3648 at four digits; class 3 leaves elements 5 and 6 at 0.
  EXPECT_EQ(w_.WinTail[3][1], (Row{0, -8, -48, -648, -3648, 0, 0}));
  EXPECT_EQ(w_.WinTail[3][2], (Row{0, 7, 47, 647, 3647, 0, 0}));
  EXPECT_EQ(w_.WinTail[4][1], (Row{0, -7, -7, 0, 0, 0, 0}));
  EXPECT_EQ(w_.WinTail[4][3], (Row{0, 2, 42, 0, 0, 0, 0}));
  EXPECT_EQ(w_.WinTail[2][2], Row{});  // slots a class does not have stay 0
  EXPECT_EQ(w_.WinTail[3][3], Row{});
}

TEST_F(NumbersTest, FailedParseKeepsTheLastCompleteTables) {
  set_numbers(w_, {"123456", "100000", "12345", "1234", "5678", "56", "12", "34"});
  w_.ParseNumbers();
  const auto win_no_before = w_.WinNo;
  const auto win_tail_before = w_.WinTail;

  // A trailing blank is refused although a leading one is accepted. After each failure both tables
  // equal those of the last good parse, not a mix with the 999999 lines.
  for (const std::string bad : {"12a4", "1234 ", "   "}) {
    set_numbers(w_, {"999999", "000001", "99999", bad, "9999", "99", "98", "97"});
    try {
      w_.ParseNumbers();
      ADD_FAILURE() << "accepted '" << bad << "'";
    } catch (const ConversionError& error) {
      EXPECT_EQ(error.message(), "'" + bad + cp932("' は整数ではありません"));
    }
    EXPECT_EQ(w_.WinNo, win_no_before);
    EXPECT_EQ(w_.WinTail, win_tail_before);
  }
}

TEST_F(NumbersTest, SaveWritesTheTwelveLinesExactly) {
  // Blanks and tabs around each number are trimmed before it is written.
  SaveNumberFile({" 123456", "654321\t", "12345", "1234", "4321", "07", "12", " 99 "});
  const std::string expected =
      "[1\x93\x99]\r\n123456\r\n654321\r\n"
      "[2\x93\x99]\r\n12345\r\n"
      "[3\x93\x99]\r\n1234\r\n4321\r\n"
      "[4\x93\x99]\r\n07\r\n12\r\n99\r\n";
  // Checks the expected literal's own length before the file is compared with it.
  ASSERT_EQ(expected.size(), 75u);
  EXPECT_EQ(read_bytes(kNumberFileName), expected);
  w_.LoadNumberFile();
  EXPECT_EQ(w_.NumbersComplete, 1);

  SaveNumberFile({"123456", "654321", "12345", "1234", "   ", "07", "12", "99"});
  w_.LoadNumberFile();
  EXPECT_EQ(w_.NumberLines[8], "");
  EXPECT_EQ(w_.NumbersComplete, 0);
}

}  // namespace
}  // namespace tavelorin
