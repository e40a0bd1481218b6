/*
 * Tests the Japanese text spoken for a check's shown state: spoken_verdicts says each class's
 * verdict and distance, spoken_decisions says what changed between the verdicts before and now at
 * a given digit length, and spoken_tallies says the chosen tallies. Each table case builds a Shown
 * from four Column values through shown(). It compares the result with the cp932 encoding of the
 * expected text, and SCOPED_TRACE names the case on failure.
 */
#include "checks/spoken.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/cp932.h"

namespace tavelorin {
namespace {

using V = std::optional<Verdict>;
constexpr V kHit = Verdict::kHit;
constexpr V kMiss = Verdict::kMiss;
constexpr V kClose = Verdict::kClose;
// An undecided class: an empty optional, which the cases below expect to be said as nothing.
constexpr V kOpen = std::nullopt;

// One class as its column shows it: verdict, distance, win tally.
struct Column {
  V verdict;
  std::optional<std::int32_t> distance;
  std::int32_t wins = 0;
};

// columns[0..3] fill classes 1..4, since the classes are indexed from 1, and `cards` sets the card
// tally; classes[0] keeps its default.
Shown shown(const std::array<Column, 4>& columns, std::int32_t cards = 0) {
  Shown result;
  result.cards = cards;
  for (int k = 1; k <= kPrizeClasses; ++k) {
    const Column& column = columns[k - 1];
    result.classes[k].verdict = column.verdict;
    result.classes[k].distance = column.distance;
    result.classes[k].wins = column.wins;
  }
  return result;
}

// PerClass is indexed from 1 like Shown, so slot 0 is padded with kOpen and the four verdicts fill
// slots 1 to 4.
PerClass<V> verdicts(const std::array<V, 4>& four) {
  return {kOpen, four[0], four[1], four[2], four[3]};
}

// A class whose verdict is empty is dropped with its separator, a hit is said without a distance,
// and an all-empty column set gives the empty string.
TEST(Spoken, VerdictsOfAFamilyCheck) {
  const struct {
    const char* what;
    std::array<Column, 4> columns;
    const char* said;
  } cases[] = {
      // The card 123443 against 123456 / 12345 / 4321 / 43 (distances by hand).
      {"every class",
       {{{kClose, 13}, {kMiss, 11098}, {kMiss, 878}, {kHit, 0}}},
       "１等 おしい 13番違い、２等 はずれ 11098番違い、３等 はずれ 878番違い、４等 あたり"},
      // A hand-edited number.dat can make a distance negative; it is said as shown.
      {"negative distance",
       {{{kClose, -5}, {kMiss, 300}, {kMiss, 200}, {kMiss, 3}}},
       "１等 おしい -5番違い、２等 はずれ 300番違い、３等 はずれ 200番違い、４等 はずれ 3番違い"},
      {"blank verdicts are left out", {{{}, {kHit, 0}, {}, {}}}, "２等 あたり"},
      {"nothing shown", {{{}, {}, {}, {}}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(spoken_verdicts(shown(c.columns)), cp932(c.said));
  }
}

// While a class stays open, only newly decided classes are said; once all four are decided the
// text starts with 結果 and groups the classes that share a word. At length 6 the result is said
// again even with nothing new, and four misses become すべて はずれ.
TEST(Spoken, DecisionsOfABusinessDigit) {
  const struct {
    const char* what;
    std::array<V, 4> before;
    std::array<V, 4> now;
    int length;
    const char* said;
  } cases[] = {
      {"first digit decides three misses",
       {kOpen, kOpen, kOpen, kOpen},
       {kMiss, kMiss, kMiss, kOpen},
       1,
       "１等 ２等 ３等 はずれ"},
      {"misses and a hit in one change, class 3 open",
       {kOpen, kOpen, kOpen, kOpen},
       {kMiss, kMiss, kOpen, kHit},
       2,
       "１等 ２等 はずれ、４等 あたり"},
      {"the last class decided: the result",
       {kMiss, kMiss, kMiss, kOpen},
       {kMiss, kMiss, kMiss, kHit},
       2,
       "結果 ４等 あたり"},
      {"nothing new in between", {kMiss, kMiss, kMiss, kHit}, {kMiss, kMiss, kMiss, kHit}, 3, ""},
      {"the sixth digit: the result again",
       {kMiss, kMiss, kMiss, kHit},
       {kMiss, kMiss, kMiss, kHit},
       6,
       "結果 ４等 あたり"},
      {"two wins share the word",
       {kMiss, kMiss, kOpen, kHit},
       {kMiss, kMiss, kHit, kHit},
       4,
       "結果 ３等 ４等 あたり"},
      {"all missed at the first digit",
       {kOpen, kOpen, kOpen, kOpen},
       {kMiss, kMiss, kMiss, kMiss},
       1,
       "結果 すべて はずれ"},
      {"still open, nothing decided",
       {kOpen, kOpen, kOpen, kOpen},
       {kOpen, kOpen, kOpen, kOpen},
       1,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the verdicts matter to spoken_decisions here, so every distance is empty and every win
    // tally 0.
    const Shown now =
        shown({{{c.now[0], {}, 0}, {c.now[1], {}, 0}, {c.now[2], {}, 0}, {c.now[3], {}, 0}}});
    EXPECT_EQ(spoken_decisions(verdicts(c.before), now, c.length), cp932(c.said));
  }
}

// Tallies are said in the order asked, with kCardTally said as 照合 and a negative tally said as it
// stands; when every asked tally is 0 the text collapses to すべて 0枚.
TEST(Spoken, TalliesAsTheyNowRead) {
  const Shown tallies =
      shown({{{kOpen, {}, 0}, {kOpen, {}, -1}, {kOpen, {}, 2}, {kOpen, {}, 0}}}, 3);
  const Shown reset = shown({{{}, {}, {}, {}}}, 0);
  EXPECT_EQ(spoken_tallies(tallies, {kCardTally}), cp932("照合 3枚"));
  EXPECT_EQ(spoken_tallies(tallies, {2}), cp932("２等 -1枚"));
  EXPECT_EQ(spoken_tallies(reset, {kCardTally, 1, 2, 3, 4}), cp932("すべて 0枚"));
  EXPECT_EQ(spoken_tallies(tallies, {kCardTally, 1, 2, 3, 4}),
            cp932("照合 3枚、１等 0枚、２等 -1枚、３等 2枚、４等 0枚"));
}

}  // namespace
}  // namespace tavelorin
