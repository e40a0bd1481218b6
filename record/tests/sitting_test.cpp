// The record of a sitting: entries as checked, numbers with untyped places,
// duplicate marks and the totals counted from the entries.
#include "record/sitting.h"

#include <gtest/gtest.h>

#include <string>

#include "checks/testing/family_check.h"

namespace {

using tavelorin::Entry;
using tavelorin::family_check;
using tavelorin::Mode;
using tavelorin::Sitting;
using tavelorin::Verdict;
using Shown = tavelorin::PerClass<std::optional<Verdict>>;

constexpr std::int64_t kTime = 1'800'000'000;

std::string number(const Entry& entry) { return {entry.number.begin(), entry.number.end()}; }

TEST(Sitting, FamilyEntryHoldsNumberVerdictsDistancesAndTime) {
  Sitting sitting;
  // Class 1 13 away (おしい), class 2 11098 (はずれ), class 3 878, class 4 a hit.
  EXPECT_EQ(sitting.add_family(123443, family_check({13, 11098, 878, 0}), kTime), 1u);
  EXPECT_EQ(sitting.add_family(42, family_check({999, 0, 3, 1}), kTime + 5), 2u);

  const Entry& first = sitting.entry(0);
  EXPECT_EQ(first.order, 1u);
  EXPECT_EQ(first.time, kTime);
  EXPECT_EQ(number(first), "123443");
  EXPECT_EQ(first.mode, Mode::kFamily);
  EXPECT_EQ(first.verdicts,
            (Shown{std::nullopt, Verdict::kClose, Verdict::kMiss, Verdict::kMiss, Verdict::kHit}));
  EXPECT_EQ(first.distances, (tavelorin::PerClass<std::int32_t>{0, 13, 11098, 878, 0}));
  EXPECT_EQ(first.duplicate_of, 0u);
  EXPECT_TRUE(sitting.won(0));

  const Entry& second = sitting.entry(1);
  EXPECT_EQ(second.order, 2u);
  EXPECT_EQ(number(second), "000042");  // leading zeros kept
  EXPECT_EQ(second.time, kTime + 5);
}

TEST(Sitting, BusinessNumbersShowUntypedPlacesAsStars) {
  struct Case {
    const char* display;  // normal order, as the display shows it
    const char* number;   // "" when no entry
  };
  const Case cases[] = {{"27", "****27"},     {"07", "****07"}, {"000027", "000027"},
                        {"123456", "123456"}, {"5", "*****5"},  {"", ""},
                        {"a21", ""},          {"+5", ""},       {"$12", ""},
                        {" 7", ""},           {"1234567", ""},  {"-5", ""}};
  const Shown shown{std::nullopt, std::nullopt, std::nullopt, Verdict::kMiss, Verdict::kHit};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    Sitting sitting;
    const std::uint32_t order = sitting.add_business(c.display, shown, kTime);
    if (*c.number == '\0') {
      EXPECT_EQ(order, 0u);
      EXPECT_TRUE(sitting.empty());
      continue;
    }
    ASSERT_EQ(order, 1u);
    const Entry& entry = sitting.entry(0);
    EXPECT_EQ(number(entry), c.number);
    EXPECT_EQ(entry.mode, Mode::kBusiness);
    EXPECT_EQ(entry.verdicts, shown);
    EXPECT_FALSE(entry.has_distances());
  }
}

TEST(Sitting, DuplicatesNameTheFirstEntryOfTheirNumber) {
  Sitting sitting;
  const Shown open{};
  const auto miss = family_check({500, 500, 500, 5});
  sitting.add_family(27, miss, kTime);          // 1
  sitting.add_business("27", open, kTime);      // 2: partial, no six-digit number
  sitting.add_business("000027", open, kTime);  // 3: the card of 1, typed in business mode
  sitting.add_family(27, miss, kTime);          // 4
  sitting.add_business("27", open, kTime);      // 5: partial again
  sitting.add_family(999999, miss, kTime);      // 6
  sitting.add_family(999999, miss, kTime);      // 7
  const std::uint32_t expected[] = {0, 0, 1, 1, 0, 0, 6};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sitting.entry(i).duplicate_of, expected[i]);
  }
  EXPECT_EQ(sitting.totals().duplicates, 3u);
}

TEST(Sitting, TotalsCountFromTheEntriesAndClearStartsAfresh) {
  Sitting sitting;
  sitting.add_family(123456, family_check({0, 44, 0, 13}), kTime);  // classes 1 and 3
  sitting.add_family(123456, family_check({0, 44, 0, 13}), kTime);  // again: a duplicate
  sitting.add_business(
      "07", {std::nullopt, std::nullopt, std::nullopt, Verdict::kMiss, Verdict::kHit}, kTime);
  sitting.add_family(555555, family_check({300, 300, 300, 3}), kTime);

  EXPECT_EQ(sitting.totals().cards, 4u);
  EXPECT_EQ(sitting.totals().wins, (tavelorin::PerClass<std::uint64_t>{0, 2, 0, 2, 1}));
  EXPECT_EQ(sitting.totals().duplicates, 1u);
  EXPECT_FALSE(sitting.won(3));

  sitting.clear();
  EXPECT_TRUE(sitting.empty());
  EXPECT_EQ(sitting.totals().cards, 0u);
  EXPECT_EQ(sitting.add_family(123456, family_check({0, 44, 0, 13}), kTime), 1u);
  EXPECT_EQ(sitting.entry(0).duplicate_of, 0u);
}

}  // namespace
