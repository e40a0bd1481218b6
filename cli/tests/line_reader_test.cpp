#include "cli/line_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tavelorin {
namespace {

struct Read {
  std::vector<std::string> lines;  // "<too long>" for a line reported too long
  std::vector<std::uint64_t> numbers;
  int waits = 0;
};

// Reads `bytes` from a file, taking six-digit lines the fast way where it
// can, as the program does: both ways must give the same lines.
Read read_all(const std::string& bytes) {
  std::FILE* file = std::tmpfile();
  EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fflush(file);
  std::rewind(file);
  Read read;
  LineReader reader(fileno(file), [&read] { ++read.waits; });
  LineReader::Line line;
  std::uint64_t number = 0;
  for (;;) {
    reader.take_six_digit_lines([&](std::int32_t card, std::int32_t last_four, std::size_t) {
      EXPECT_EQ(last_four, card % 10000);
      const std::string digits = std::to_string(card);
      read.lines.push_back(std::string(6 - digits.size(), '0') + digits);
      read.numbers.push_back(++number);
    });
    if (!reader.next(line)) break;
    read.lines.push_back(line.too_long ? "<too long>" : std::string(line.text));
    read.numbers.push_back(line.number);
    number = line.number;
  }
  std::fclose(file);
  return read;
}

using Lines = std::vector<std::string>;

TEST(LineReader, LineEndsOfEveryKind) {
  const std::pair<std::string, Lines> cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"\n\n", {"", ""}},
      {"\r\n\r\n", {"", ""}},
      {"\r\r", {"", ""}},
      {"\n\r", {"", ""}},
      {"123456\n123456\r\n000027\r654321\n", {"123456", "123456", "000027", "654321"}},
      {"123456\n000000\n12345\n1234567\n", {"123456", "000000", "12345", "1234567"}},
      {"123456", {"123456"}},
      {std::string("12\0"
                   "456\n",
                   7),
       {std::string("12\0"
                    "456",
                    6)}},
  };
  for (const auto& [bytes, lines] : cases) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(read_all(bytes).lines, lines);
  }
}

TEST(LineReader, LinesAreNumberedOnePerEnd) {
  const Read read = read_all("123456\r\n\n#\r123456\n\r\nx");
  EXPECT_EQ(read.lines, (Lines{"123456", "", "#", "123456", "", "x"}));
  EXPECT_EQ(read.numbers, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6}));
}

TEST(LineReader, CrLfSplitAcrossReads) {
  // A file is read 256 KiB at a time: the CR is the last byte of the first
  // read, its LF the first of the next, and the line after is no empty one.
  const std::size_t first_read = 256 * 1024;
  const std::size_t cards = (first_read - 1 - 1000) / 7;
  std::string bytes;
  for (std::size_t i = 0; i < cards; ++i) bytes += "123456\n";
  const std::string filler(first_read - 1 - bytes.size(), 'x');
  bytes += filler + "\r\n654321\n";
  ASSERT_EQ(bytes[first_read - 1], '\r');
  const Read read = read_all(bytes);
  ASSERT_EQ(read.lines.size(), cards + 2);
  EXPECT_EQ(read.lines[cards - 1], "123456");
  EXPECT_EQ(read.lines[cards], filler);
  EXPECT_EQ(read.lines[cards + 1], "654321");
  EXPECT_EQ(read.numbers.back(), cards + 2);
}

TEST(LineReader, OverlongLinesAreDroppedWhole) {
  const std::string longest(kMaxItemLineBytes, '7');
  const std::string too_long(kMaxItemLineBytes + 1, '7');
  const std::string huge(3 * 1024 * 1024, '\0');  // several reads, no end in them
  const std::pair<std::string, Lines> cases[] = {
      {longest + "\n1\n", {longest, "1"}}, {too_long + "\n1\n", {"<too long>", "1"}},
      {too_long, {"<too long>"}},          {huge + "\r\n123456\n", {"<too long>", "123456"}},
      {"1\n" + huge, {"1", "<too long>"}},
  };
  for (const auto& [bytes, lines] : cases) {
    EXPECT_EQ(read_all(bytes).lines, lines) << bytes.size() << " bytes";
  }
}

TEST(LineReader, SixDigitLines) {
  auto number = [](const char* eight) {
    std::uint64_t bytes;
    std::memcpy(&bytes, eight, 8);
    return six_digit_line(bytes).card;
  };
  EXPECT_EQ(number("123456\n?"), 123456);
  EXPECT_EQ(number("000001\n?"), 1);
  EXPECT_EQ(number("999999\n?"), 999999);
  EXPECT_EQ(number("000000\n?"), 0);
  for (const char* not_digits :
       {"/23456\n?", ":23456\n?", "12345/\n?", "12345:\n?", " 23456\n?",
        "1234\xB5"
        "6\n?",
        "\xFF"
        "23456\n?",
        "12\x80"
        "456\n?",
        "1234 6\n?",
        // Six digits and no LF after them.
        "123456\r?", "1234567?", "123456\x0B?", "123456\t?", "123456\x8A?", "123456\0?"}) {
    EXPECT_EQ(number(not_digits), 0) << not_digits;
  }
}

}  // namespace
}  // namespace tavelorin
