/*
 * Checks that CardRun's 順 and its duplicate mark keep counting past 32 bits in CSV and text rows,
 * for every card and for hits only. Each case writes card 27 twice after the count starts at
 * 0xFFFFFFFF, reads the bytes back from a memory file, and looks at the start and end of the
 * second row.
 */
#include "cli/card_run.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace tavelorin {
namespace {

// What was written to a descriptor, from its start.
std::string written(int fd) {
  // Reads at most 64 KiB from offset 0; a failed or empty read gives an empty string.
  std::string bytes(1 << 16, '\0');
  const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), 0);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

// Card 27 twice, after 4294967295 cards.
template <typename RowWriter>
std::string rows_of(const WinNoTable& win_no) {
  // A memory file takes the sink's writes and can be read back with pread.
  const int fd = ::memfd_create("rows", MFD_CLOEXEC);
  DescriptorSink sink(fd);
  Output out(sink);
  CardRun<RowWriter> run = [&] {
    // CSV policies need a CsvRows carrying the winning numbers' text; text policies need no format
    // argument.
    if constexpr (std::is_constructible_v<RowWriter, const WinNoTable&, Output&, CsvRows>) {
      return CardRun<RowWriter>(win_no, false, out, CsvRows("1 2 3"));
    } else {
      return CardRun<RowWriter>(win_no, false, out);
    }
  }();
  // The first card becomes 順 4294967296 and the second 4294967297, so the total is 0x100000001.
  run.count_from(0xFFFFFFFF);
  run.check(27, 1);  // 4等 あたり: a row of --hits too
  run.check(27, 1);
  // Rows are buffered, so they must be flushed before the descriptor is read.
  out.flush();
  EXPECT_EQ(run.totals().cards, 0x100000001u);
  std::string bytes = written(fd);
  ::close(fd);
  return bytes;
}

// 順 and the duplicate mark count on past 4294967295 cards in every kind of row.
TEST(CardRun, OrderCountsPast32Bits) {
  WinningNumbers numbers;
  const char* draw[] = {"123456", "654321", "12345", "1234", "4321", "07", "27", "43"};
  for (int i = 0; i < kWinningNumbers; ++i) numbers.NumberLines[kNumberPlaces[i].line] = draw[i];
  numbers.ParseNumbers();
  struct Case {
    bool csv;
    std::string (*rows)(const WinNoTable&);
    const char* second_row_start;
    const char* second_row_end;
  };
  const Case cases[] = {
      {true, &rows_of<AllRows<CsvRows>>, "4294967297,", ",4294967296,1 2 3\r\n"},
      {true, &rows_of<HitRowsOnly<CsvRows>>, "4294967297,", ",4294967296,1 2 3\r\n"},
      {false, &rows_of<AllRows<TextRows>>, "000027 ", "  重複 4294967296\n"},
      {false, &rows_of<HitRowsOnly<TextRows>>, "000027 ", "  重複 4294967296\n"},
  };
  for (const Case& c : cases) {
    const std::string rows = c.rows(numbers.WinNo);
    // Without a newline, find gives npos and adding 1 wraps to 0, which the assertion catches.
    const std::size_t second = rows.find('\n') + 1;
    ASSERT_NE(second, 0u) << rows;
    const std::string first_row = rows.substr(0, second);
    const std::string second_row = rows.substr(second);
    if (c.csv) {
      // Text rows begin with the card, not 順, so only a CSV first row shows the count.
      EXPECT_TRUE(first_row.starts_with("4294967296,")) << first_row;
    }
    EXPECT_TRUE(second_row.starts_with(c.second_row_start)) << second_row;
    EXPECT_TRUE(second_row.ends_with(c.second_row_end)) << second_row;
  }
}

}  // namespace
}  // namespace tavelorin
