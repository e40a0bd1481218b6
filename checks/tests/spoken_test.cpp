#include "checks/spoken.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "runtime/cp932.h"

namespace tavelorin {
namespace {

// One class as its column reads, in UTF-8: verdict, distance, win tally.
struct Column {
  const char* verdict = "";
  const char* distance = "";
  const char* wins = "0";
};

// The window's labels as the tests give them; the headings and the unit are the
// main window's own.
Shown shown(const std::array<Column, 4>& columns, const char* cards = "0") {
  const char* const headings[] = {"１等", "２等", "３等", "４等"};
  Shown result;
  result.cards = cp932(cards);
  for (int k = 1; k <= kPrizeClasses; ++k) {
    const Column& column = columns[k - 1];
    result.classes[k] = {cp932(headings[k - 1]), cp932(column.verdict), cp932(column.distance),
                         cp932("番違い"), cp932(column.wins)};
  }
  return result;
}

PerClass<std::string> verdicts(const std::array<const char*, 4>& utf8) {
  PerClass<std::string> result;
  for (int k = 1; k <= kPrizeClasses; ++k) result[k] = cp932(utf8[k - 1]);
  return result;
}

constexpr const char* kHit = "あたり";
constexpr const char* kMiss = "はずれ";
constexpr const char* kClose = "おしい";

TEST(Spoken, VerdictsOfAFamilyCheck) {
  const struct {
    const char* what;
    std::array<Column, 4> columns;
    const char* said;
  } cases[] = {
      // The card 123443 against 123456 / 12345 / 4321 / 43 (distances by hand).
      {"every class",
       {{{kClose, "13"}, {kMiss, "11098"}, {kMiss, "878"}, {kHit, "0"}}},
       "１等 おしい 13番違い、２等 はずれ 11098番違い、３等 はずれ 878番違い、４等 あたり"},
      // A hand-edited number.dat can make a distance negative; it is said as shown.
      {"negative distance",
       {{{kClose, "-5"}, {kMiss, "300"}, {kMiss, "200"}, {kMiss, "3"}}},
       "１等 おしい -5番違い、２等 はずれ 300番違い、３等 はずれ 200番違い、４等 はずれ 3番違い"},
      {"blank verdicts are left out", {{{}, {kHit, "0"}, {}, {}}}, "２等 あたり"},
      {"nothing shown", {{{}, {}, {}, {}}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(spoken_verdicts(shown(c.columns)), cp932(c.said));
  }
}

TEST(Spoken, DecisionsOfABusinessDigit) {
  const struct {
    const char* what;
    std::array<const char*, 4> before;
    std::array<const char*, 4> now;
    int length;
    const char* said;
  } cases[] = {
      {"first digit decides three misses",
       {"", "", "", ""},
       {kMiss, kMiss, kMiss, ""},
       1,
       "１等 ２等 ３等 はずれ"},
      {"misses and a hit in one change, class 3 open",
       {"", "", "", ""},
       {kMiss, kMiss, "", kHit},
       2,
       "１等 ２等 はずれ、４等 あたり"},
      {"the last class decided: the result",
       {kMiss, kMiss, kMiss, ""},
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
       {kMiss, kMiss, "", kHit},
       {kMiss, kMiss, kHit, kHit},
       4,
       "結果 ３等 ４等 あたり"},
      {"all missed at the first digit",
       {"", "", "", ""},
       {kMiss, kMiss, kMiss, kMiss},
       1,
       "結果 すべて はずれ"},
      {"still open, nothing decided", {"", "", "", ""}, {"", "", "", ""}, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Shown now = shown({{{c.now[0]}, {c.now[1]}, {c.now[2]}, {c.now[3]}}});
    EXPECT_EQ(spoken_decisions(verdicts(c.before), now, c.length), cp932(c.said));
  }
}

TEST(Spoken, TalliesAsTheyNowRead) {
  const Shown tallies = shown({{{"", "", "0"}, {"", "", "-1"}, {"", "", "2"}, {"", "", "0"}}}, "3");
  const Shown reset = shown({{{}, {}, {}, {}}}, "0");
  EXPECT_EQ(spoken_tallies(tallies, {kCardTally}), cp932("照合 3枚"));
  EXPECT_EQ(spoken_tallies(tallies, {2}), cp932("２等 -1枚"));
  EXPECT_EQ(spoken_tallies(reset, {kCardTally, 1, 2, 3, 4}), cp932("すべて 0枚"));
  EXPECT_EQ(spoken_tallies(tallies, {kCardTally, 1, 2, 3, 4}),
            cp932("照合 3枚、１等 0枚、２等 -1枚、３等 2枚、４等 0枚"));
}

}  // namespace
}  // namespace tavelorin
