#include "cli/text_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace tavelorin {
namespace {

struct RowCase {
  const char* number;
  PerClass<std::int32_t> distance;
  PerClass<Verdict> verdict;
  std::uint32_t duplicate_of;
  const char* row;
};

constexpr Verdict H = Verdict::kHit, M = Verdict::kMiss, C = Verdict::kClose;

// Rows typed from the row layout in text_format.h: distances right-aligned in six places, wider
// ones (hand-edited files) as wide as they need, the duplicate mark at the end.
TEST(TextRow, ColumnsAsWritten) {
  const RowCase cases[] = {
      {"123443",
       {0, 13, 11098, 878, 0},
       {H, C, M, M, H},
       0,
       "123443  1等 おしい     13  2等 はずれ  11098  3等 はずれ    878  4等 あたり      0\n"},
      {"000001",
       {0, 999999, 100000, 10, 1},
       {H, M, M, C, C},
       4294967295u,
       "000001  1等 はずれ 999999  2等 はずれ 100000  3等 おしい     10  4等 おしい      1"
       "  重複 4294967295\n"},
      {"999999",
       {0, 1000000, -1, -2147483647 - 1, 2147483647},
       {H, M, C, C, M},
       1,
       "999999  1等 はずれ 1000000  2等 おしい     -1  3等 おしい -2147483648"
       "  4等 はずれ 2147483647  重複 1\n"},
  };
  for (const RowCase& c : cases) {
    CardNumber number;
    std::copy_n(c.number, number.size(), number.begin());
    FamilyCheck check;
    check.distance = c.distance;
    check.verdict = c.verdict;
    char room[kTextRowRoom];
    const char* end = put_text_row(room, number, check, c.duplicate_of);
    EXPECT_EQ(std::string(room, static_cast<std::size_t>(end - room)), c.row);
  }
}

// Distances in their six places and numbers in six digits: every value
// against printf.
TEST(TextRow, SixPlacesOfEveryDistanceAndSixDigitsOfEveryNumber) {
  for (std::uint32_t value = 0; value <= 999999; ++value) {
    char expected[8];
    std::snprintf(expected, sizeof expected, "%6u", value);
    char room[8];
    const char* end = put_six_places(room, value);
    ASSERT_EQ(std::string(room, static_cast<std::size_t>(end - room)), expected) << value;
    std::snprintf(expected, sizeof expected, "%06u", value);
    end = put_six_digits(room, value);
    ASSERT_EQ(std::string(room, static_cast<std::size_t>(end - room)), expected) << value;
  }
}

// The duplicate mark's 順 against printf: each count of digits at its ends, and
// values spread over the first hundred million, past which rows are rare.
TEST(TextRow, DuplicateMarkOfAnyOrder) {
  std::vector<std::uint64_t> orders = {18446744073709551615u};
  for (std::uint64_t ten = 10; ten <= 10000000000u; ten *= 10) {
    orders.insert(orders.end(), {ten - 1, ten, ten + 1});
  }
  for (std::uint64_t order = 1; order < 100000000; order += 9973) orders.push_back(order);
  for (const std::uint64_t order : orders) {
    char expected[40];
    std::snprintf(expected, sizeof expected, "  重複 %llu\n",
                  static_cast<unsigned long long>(order));
    char room[kTextRowRoom];
    const char* end = put_text_row_end(room, order);
    ASSERT_EQ(std::string(room, static_cast<std::size_t>(end - room)), expected) << order;
  }
}

}  // namespace
}  // namespace tavelorin
