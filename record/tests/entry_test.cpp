#include "record/entry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "record/csv.h"

namespace tavelorin {
namespace {

std::string text(const CardNumber& number) { return std::string(number.begin(), number.end()); }

CardNumber number(const char (&six)[7]) {
  CardNumber result;
  std::copy(six, six + 6, result.begin());
  return result;
}

// The number's six places with leading zeros: typed cases at each place's
// borders, and every number against printf's zero padding.
TEST(RecordEntry, SixDigitsOfEveryNumber) {
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, "000000"},      {1, "000001"},      {9, "000009"},      {10, "000010"},
      {27, "000027"},     {99, "000099"},     {100, "000100"},    {1000, "001000"},
      {9999, "009999"},   {10000, "010000"},  {10203, "010203"},  {99999, "099999"},
      {100000, "100000"}, {123443, "123443"}, {654321, "654321"}, {909090, "909090"},
      {999999, "999999"},
  };
  for (const auto& [card, six] : cases) EXPECT_EQ(text(six_digit_number(card)), six) << card;
  for (std::int32_t card = 0; card <= 999999; ++card) {
    char padded[8];
    std::snprintf(padded, sizeof padded, "%06d", card);
    ASSERT_EQ(text(six_digit_number(card)), padded) << card;
  }
}

TEST(RecordEntry, OnlyAllDigitsIsAWholeNumber) {
  EXPECT_TRUE(is_whole_number(number("000000")));
  EXPECT_TRUE(is_whole_number(number("999999")));
  EXPECT_FALSE(is_whole_number(number("****27")));
  EXPECT_FALSE(is_whole_number(number("*23456")));
  EXPECT_FALSE(is_whole_number(number("12345*")));
}

// What the record shows of a family-mode check, as its CSV row writes it: the card
// with its leading zeros, the mode, each class's verdict and distance. 順, 時刻,
// the duplicate mark and the winning numbers are the sitting's to give: none yet.
TEST(RecordEntry, FamilyEntryShowsTheCheck) {
  FamilyCheck check;
  check.distance = {0, 13, 11098, 878, 0};
  check.verdict = {Verdict::kMiss, Verdict::kClose, Verdict::kMiss, Verdict::kMiss, Verdict::kHit};
  std::string row;
  CsvWriter().append_row(row, family_entry(27, check), "");
  const std::size_t order_end = row.find(',');
  const std::size_t time_end = row.find(',', order_end + 1);
  EXPECT_EQ(row.substr(0, order_end), "0");
  EXPECT_EQ(row.substr(time_end + 1),
            "000027,ファミリー,おしい,はずれ,はずれ,あたり,13,11098,878,0,,\r\n");
}

}  // namespace
}  // namespace tavelorin
