#pragma once
// What the main window tells a screen reader after a check or a tally change,
// worded from what it shows: the same data the window draws its labels from, so
// what is heard never disagrees with what is seen.
//
// The next key typed cuts an utterance short (its echo interrupts it), so each one
// is as short as it can be and carries the news first: a class, then its verdict,
// then its distance; classes with the same verdict share one word.
//
// The sentences are CP932, as the screen shows its texts.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "checks/card_check.h"

namespace tavelorin {

// One prize class's column.
struct ShownClass {
  std::optional<Verdict> verdict;        // the word its verdict label shows; none when empty
  std::optional<std::int32_t> distance;  // the near-miss distance shown; none when empty
  std::int32_t wins = 0;                 // the class's win tally
  // The colours of its verdict label, as the verdict whose colours they are: the
  // background a hit's (yellow) or a miss's (white); the font colour that of the
  // last word written. The layout starts a label white with black text, as a miss.
  Verdict background = Verdict::kMiss;
  Verdict font = Verdict::kMiss;
};

// What the main window shows: the four columns and the card tally.
struct Shown {
  PerClass<ShownClass> classes{};
  std::int32_t cards = 0;  // the card tally

  // The verdicts of the four classes.
  PerClass<std::optional<Verdict>> verdicts() const;
};

// The tallies by number: the card tally, or a class's win tally by its class 1..4.
inline constexpr int kCardTally = 0;

// After a family-mode check: every class that shows a verdict, with its distance.
std::string spoken_verdicts(const Shown& shown);

// After a business-mode change to `length` typed characters: the classes that this
// change decided, or the card's result once all four are decided. `before` holds
// the verdicts as they were before the change.
std::string spoken_decisions(const PerClass<std::optional<Verdict>>& before, const Shown& now,
                             int length);

// After a correction or a reset: the tallies named (kCardTally or 1..4), as they
// now read.
std::string spoken_tallies(const Shown& shown, std::initializer_list<int> tallies);

}  // namespace tavelorin
