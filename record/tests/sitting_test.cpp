// The record of a sitting: entries as checked, numbers with untyped places,
// duplicate marks and the totals counted from the entries.
#include "record/sitting.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using tavelorin::Entry;
using tavelorin::Mode;
using tavelorin::Sitting;
using tavelorin::Verdict;
using Shown = tavelorin::PerClass<std::optional<Verdict>>;

constexpr std::int64_t kTime = 1'800'000'000;
constexpr auto kHit = Verdict::kHit;
constexpr auto kMiss = Verdict::kMiss;
constexpr auto kClose = Verdict::kClose;
constexpr std::nullopt_t kOpen = std::nullopt;

// Class 1 123456 and 999999, class 2 12345, class 3 4321 and 8642, class 4 07, 27, 43.
tavelorin::Drawing first_drawing() {
  return tavelorin::parse_drawing({"123456", "999999", "12345", "4321", "8642", "07", "27", "43"});
}
// The same with class 1 corrected to 123443 and a class-4 number to 44.
tavelorin::Drawing corrected_drawing() {
  return tavelorin::parse_drawing({"123443", "999999", "12345", "4321", "8642", "07", "27", "44"});
}

std::string number(const Entry& entry) { return {entry.number.begin(), entry.number.end()}; }

TEST(Sitting, FamilyEntryHoldsNumberVerdictsDistancesAndTime) {
  Sitting sitting;
  sitting.set_drawing(first_drawing());
  EXPECT_EQ(sitting.add_family(123443, kTime), 1u);
  EXPECT_EQ(sitting.add_family(42, kTime + 5), 2u);

  // 13 from 123456, 11098 from 12345, 878 from 4321, a hit of 43.
  const Entry first = sitting.entry(0);
  EXPECT_EQ(first.order, 1u);
  EXPECT_EQ(first.time, kTime);
  EXPECT_EQ(number(first), "123443");
  EXPECT_EQ(first.mode, Mode::kFamily);
  EXPECT_EQ(first.verdicts, (Shown{kOpen, kClose, kMiss, kMiss, kHit}));
  EXPECT_EQ(first.distances, (tavelorin::PerClass<std::int32_t>{0, 13, 11098, 878, 0}));
  EXPECT_EQ(first.duplicate_of, 0u);
  EXPECT_TRUE(sitting.won(0));

  // 000042: 43 down past 0 to 999999, 12303 to 12345, 1400 down past 0 to 8642, 1 to 43.
  const Entry second = sitting.entry(1);
  EXPECT_EQ(second.order, 2u);
  EXPECT_EQ(number(second), "000042");  // leading zeros kept
  EXPECT_EQ(second.time, kTime + 5);
  EXPECT_EQ(second.distances, (tavelorin::PerClass<std::int32_t>{0, 43, 12303, 1400, 1}));
  EXPECT_EQ(second.verdicts, (Shown{kOpen, kClose, kMiss, kMiss, kClose}));
  EXPECT_FALSE(sitting.won(1));
}

// A display holding any digit is a card: the digits stand in their places, every
// other place is '*'.
TEST(Sitting, BusinessNumbersShowUntypedPlacesAsStars) {
  struct Case {
    const char* display;  // normal order, as the display shows it
    const char* number;   // "" when no entry
  };
  const Case cases[] = {
      {"27", "****27"},  {"07", "****07"},  {"000027", "000027"}, {"123456", "123456"},
      {"5", "*****5"},   {"", ""},          {"a21", "****21"},    {"+27", "****27"},
      {"$27", "****27"}, {" 27", "****27"}, {"-5", "*****5"},     {"2$7", "***2*7"},
      {"+", ""},         {"ab", ""},        {"\x82\x4F", ""}};
  const Shown shown{kOpen, kOpen, kOpen, kMiss, kHit};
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
    const Entry entry = sitting.entry(0);
    EXPECT_EQ(number(entry), c.number);
    EXPECT_EQ(entry.mode, Mode::kBusiness);
    EXPECT_EQ(entry.verdicts, shown);
    EXPECT_FALSE(entry.has_distances());
  }
}

TEST(Sitting, DuplicatesNameTheFirstEntryOfTheirNumber) {
  Sitting sitting;
  sitting.set_drawing(first_drawing());
  const Shown open{};
  sitting.add_family(27, kTime);                // 1
  sitting.add_business("27", open, kTime);      // 2: partial, no six-digit number
  sitting.add_business("000027", open, kTime);  // 3: the card of 1, typed in business mode
  sitting.add_family(27, kTime);                // 4
  sitting.add_business("27", open, kTime);      // 5: partial again
  sitting.add_family(999999, kTime);            // 6
  sitting.add_family(999999, kTime);            // 7
  const std::uint32_t expected[] = {0, 0, 1, 1, 0, 0, 6};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sitting.entry(i).duplicate_of, expected[i]);
  }
  EXPECT_EQ(sitting.totals().duplicates, 3u);
}

// Many numbers, each seen twice in a scattered order: every repeat names its
// first, however the table of firsts grew in between.
TEST(Sitting, DuplicatesHoldAcrossManyNumbers) {
  Sitting sitting;
  sitting.set_drawing(first_drawing());
  constexpr int kCards = 20000;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kCards; ++i) sitting.add_family((i * 7919) % 999999 + 1, kTime);
  }
  for (std::size_t i = 0; i < kCards; ++i) {
    ASSERT_EQ(sitting.entry(i).duplicate_of, 0u) << i;
    ASSERT_EQ(sitting.entry(kCards + i).duplicate_of, i + 1) << i;
  }
  EXPECT_EQ(sitting.totals().duplicates, std::uint64_t{kCards});
}

TEST(Sitting, TotalsCountFromTheEntriesAndClearStartsAfresh) {
  Sitting sitting;
  sitting.set_drawing(first_drawing());
  sitting.add_family(123456, kTime);  // class 1
  sitting.add_family(123456, kTime);  // again: a duplicate
  sitting.add_business("07", {kOpen, kMiss, kMiss, kMiss, kHit}, kTime);
  sitting.add_family(555555, kTime);  // nothing

  EXPECT_EQ(sitting.totals().cards, 4u);
  EXPECT_EQ(sitting.totals().wins, (tavelorin::PerClass<std::uint64_t>{0, 2, 0, 0, 1}));
  EXPECT_EQ(sitting.totals().duplicates, 1u);
  EXPECT_FALSE(sitting.won(3));

  sitting.clear();
  EXPECT_TRUE(sitting.empty());
  EXPECT_EQ(sitting.totals().cards, 0u);
  EXPECT_EQ(sitting.add_family(123456, kTime), 1u);
  EXPECT_EQ(sitting.entry(0).duplicate_of, 0u);
  EXPECT_EQ(sitting.entry(0).verdicts, (Shown{kOpen, kHit, kMiss, kMiss, kMiss}));
}

// Numbers corrected mid-sitting: old entries keep the numbers they were checked
// against, a card checked again under the new ones is no duplicate, and a
// re-check brings every entry under the numbers in force.
TEST(Sitting, EntriesKeepTheirDrawingUntilRechecked) {
  Sitting sitting;
  sitting.set_drawing(first_drawing());
  sitting.add_family(123443, kTime);
  sitting.add_business("27", {kOpen, kMiss, kMiss, kMiss, kHit}, kTime);
  EXPECT_FALSE(sitting.has_other_drawings());
  EXPECT_FALSE(sitting.set_drawing(first_drawing()));  // the same numbers again: no change

  EXPECT_TRUE(sitting.set_drawing(corrected_drawing()));
  EXPECT_TRUE(sitting.has_other_drawings());
  sitting.add_family(123443, kTime);  // now a class-1 hit, 1 from 44
  sitting.add_family(123443, kTime);

  EXPECT_EQ(sitting.entry(0).verdicts, (Shown{kOpen, kClose, kMiss, kMiss, kHit}));
  EXPECT_EQ(sitting.entry(2).verdicts, (Shown{kOpen, kHit, kMiss, kMiss, kClose}));
  EXPECT_EQ(sitting.entry(2).distances, (tavelorin::PerClass<std::int32_t>{0, 0, 11098, 878, 1}));
  EXPECT_EQ(sitting.entry(2).duplicate_of, 0u);
  EXPECT_EQ(sitting.entry(3).duplicate_of, 3u);
  EXPECT_NE(sitting.entry(0).drawing, sitting.entry(2).drawing);
  EXPECT_EQ(tavelorin::winning_numbers_text(sitting.drawing(sitting.entry(0).drawing)),
            "123456 999999 12345 4321 8642 07 27 43");
  EXPECT_EQ(tavelorin::winning_numbers_text(sitting.drawing(sitting.entry(2).drawing)),
            "123443 999999 12345 4321 8642 07 27 44");
  const bool changed_at[] = {false, false, true, false};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(sitting.numbers_changed_at(i), changed_at[i]) << i;
  EXPECT_EQ(sitting.totals().wins, (tavelorin::PerClass<std::uint64_t>{0, 2, 0, 0, 2}));
  EXPECT_EQ(sitting.totals().duplicates, 1u);

  // Entry 1 changes; the business card's 27 is still a class-4 number.
  EXPECT_EQ(sitting.recheck(), 1u);
  EXPECT_FALSE(sitting.has_other_drawings());
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(sitting.numbers_changed_at(i)) << i;
  EXPECT_EQ(sitting.entry(0).verdicts, (Shown{kOpen, kHit, kMiss, kMiss, kClose}));
  EXPECT_EQ(sitting.entry(1).verdicts, (Shown{kOpen, kMiss, kMiss, kMiss, kHit}));
  // One set of numbers now: the later checks of 123443 repeat the first.
  const std::uint32_t duplicates[] = {0, 0, 1, 1};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(sitting.entry(i).duplicate_of, duplicates[i]) << i;
  EXPECT_EQ(sitting.totals().wins, (tavelorin::PerClass<std::uint64_t>{0, 3, 0, 0, 1}));
  EXPECT_EQ(sitting.totals().duplicates, 2u);

  // Back to the first numbers: the record knows them already.
  const std::uint32_t corrected = sitting.drawing_index();
  EXPECT_TRUE(sitting.set_drawing(first_drawing()));
  EXPECT_NE(sitting.drawing_index(), corrected);
  EXPECT_TRUE(sitting.has_other_drawings());
  sitting.clear();
  EXPECT_FALSE(sitting.has_other_drawings());
  EXPECT_EQ(sitting.drawing(), first_drawing());
}

// A business card checked again replays its typing from the ones place; a place
// that is no digit ends the digits that count. Class 4 ends in 07, 27 and 43;
// no winning number of classes 1 to 3 ends in 7.
TEST(Sitting, BusinessRecheckReplaysTheTypedDigits) {
  const tavelorin::Drawing drawing =
      tavelorin::parse_drawing({"123456", "654321", "12345", "2468", "8642", "07", "27", "43"});
  const std::pair<const char*, Shown> cases[] = {
      {"000027", {kOpen, kMiss, kMiss, kMiss, kHit}},
      {"****27", {kOpen, kMiss, kMiss, kMiss, kHit}},
      {"*****7", {kOpen, kMiss, kMiss, kMiss, kOpen}},
      {"123456", {kOpen, kHit, kMiss, kMiss, kMiss}},
      {"**3*56", {kOpen, kOpen, kMiss, kMiss, kMiss}},
      {"******", {}},
  };
  for (const auto& [typed, verdicts] : cases) {
    SCOPED_TRACE(typed);
    tavelorin::CardNumber number;
    std::copy(typed, typed + 6, number.begin());
    EXPECT_EQ(tavelorin::business_verdicts(drawing.win_tail, number), verdicts);
  }
}

}  // namespace
