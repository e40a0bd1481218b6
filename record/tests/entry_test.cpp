#include "record/entry.h"

#include <gtest/gtest.h>

#include <string>

namespace tavelorin {
namespace {

std::string text(const CardNumber& number) { return std::string(number.begin(), number.end()); }

CardNumber number(const char (&six)[7]) {
  CardNumber result;
  std::copy(six, six + 6, result.begin());
  return result;
}

TEST(RecordEntry, CardsWithLeadingZeros) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {1, "000001"}, {27, "000027"}, {100000, "100000"}, {123456, "123456"}, {999999, "999999"}};
  for (const auto& [card, six] : cases) EXPECT_EQ(text(six_digit_number(card)), six);
}

TEST(RecordEntry, OnlyAllDigitsIsAWholeNumber) {
  EXPECT_TRUE(is_whole_number(number("000000")));
  EXPECT_TRUE(is_whole_number(number("999999")));
  EXPECT_FALSE(is_whole_number(number("****27")));
  EXPECT_FALSE(is_whole_number(number("*23456")));
  EXPECT_FALSE(is_whole_number(number("12345*")));
}

TEST(RecordEntry, FamilyEntryKeepsTheCheckAsShown) {
  FamilyCheck check;
  check.distance = {0, 13, 11098, 878, 0};
  check.verdict = {Verdict::kMiss, Verdict::kClose, Verdict::kMiss, Verdict::kMiss, Verdict::kHit};
  const Entry entry = family_entry(123443, check);
  EXPECT_EQ(text(entry.number), "123443");
  EXPECT_EQ(entry.mode, Mode::kFamily);
  EXPECT_TRUE(entry.has_distances());
  for (int k = 1; k <= kPrizeClasses; ++k) {
    EXPECT_EQ(entry.distances[k], check.distance[k]);
    EXPECT_EQ(entry.verdicts[k], check.verdict[k]);
  }
  EXPECT_EQ(entry.order, 0u);
  EXPECT_EQ(entry.duplicate_of, 0u);
}

}  // namespace
}  // namespace tavelorin
