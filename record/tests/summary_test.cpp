/*
 * Checks the two record helpers that the sitting builds on. DuplicateTracker is given each card
 * number with its order and answers with the order of that number's first sighting. Totals adds
 * entries one by one into card, per-class win and duplicate counts.
 */
#include "record/summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavelorin {
namespace {

CardNumber number(const std::string& six) {
  CardNumber result;
  std::copy(six.begin(), six.end(), result.begin());
  return result;
}

TEST(DuplicateTracker, MarksEachRepeatWithTheFirst) {
  struct Step {
    const char* number;
    std::uint32_t first;  // expected mark for 順 = index + 1
  };
  // Starred numbers are never marked as repeats, yet the full 000027 is: its second sighting at
  // order 13 names order 6. 000000 and 999999, at the ends of the range, behave like any other
  // number.
  const std::vector<Step> sitting = {
      {"123456", 0}, {"654321", 0},  {"123456", 1}, {"****27", 0}, {"****27", 0},
      {"000027", 0}, {"123456", 1},  {"654321", 2}, {"000000", 0}, {"000000", 9},
      {"999999", 0}, {"999999", 11}, {"000027", 6},
  };
  DuplicateTracker tracker;
  for (std::size_t i = 0; i < sitting.size(); ++i) {
    SCOPED_TRACE(sitting[i].number);
    EXPECT_EQ(tracker.first_order(number(sitting[i].number), static_cast<std::uint32_t>(i + 1)),
              sitting[i].first);
  }
}

TEST(DuplicateTracker, ClearForgetsEveryNumber) {
  DuplicateTracker tracker;
  EXPECT_EQ(tracker.first_order(number("123456"), 1), 0u);
  EXPECT_EQ(tracker.first_order(number("123456"), 2), 1u);
  tracker.clear();
  EXPECT_EQ(tracker.first_order(number("123456"), 1), 0u);
  EXPECT_EQ(tracker.first_order(number("123456"), 2), 1u);
}

TEST(Totals, CountsCardsHitsPerClassAndDuplicates) {
  auto entry = [](PerClass<std::optional<Verdict>> verdicts, std::uint32_t duplicate_of) {
    Entry e;
    e.verdicts = verdicts;
    e.duplicate_of = duplicate_of;
    return e;
  };
  constexpr auto kHit = Verdict::kHit;
  constexpr auto kMiss = Verdict::kMiss;
  constexpr auto kClose = Verdict::kClose;
  Totals totals;
  EXPECT_FALSE(totals.any_win());
  // A close verdict or an open class counts no win. An entry with a nonzero duplicate_of still
  // adds to cards and wins, and also to duplicates.
  totals.add(entry({std::nullopt, kClose, kMiss, kMiss, kMiss}, 0));
  EXPECT_FALSE(totals.any_win());
  totals.add(entry({std::nullopt, kHit, kMiss, kHit, kHit}, 0));
  totals.add(entry({std::nullopt, std::nullopt, std::nullopt, std::nullopt, kHit}, 0));
  totals.add(entry({std::nullopt, kHit, kMiss, kHit, kHit}, 2));
  EXPECT_EQ(totals.cards, 4u);
  EXPECT_EQ(totals.wins[1], 2u);
  EXPECT_EQ(totals.wins[2], 0u);
  EXPECT_EQ(totals.wins[3], 2u);
  EXPECT_EQ(totals.wins[4], 3u);
  EXPECT_EQ(totals.duplicates, 1u);
  EXPECT_TRUE(totals.any_win());
}

}  // namespace
}  // namespace tavelorin
