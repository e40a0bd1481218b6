#pragma once
// What the main window tells a screen reader after a check or a tally change,
// worded from a plain copy of what its labels show. The window takes the copy
// from the labels themselves, so what is heard never disagrees with what is seen.
//
// The next key typed cuts an utterance short (its echo interrupts it), so each one
// is as short as it can be and carries the news first: a class, then its verdict,
// then its distance; classes with the same verdict share one word.
//
// All texts are CP932, as the labels show them.
#include <initializer_list>
#include <string>

#include "checks/card_check.h"

namespace tavelorin {

// The labels of one prize class's column.
struct ShownClass {
  std::string heading;        // "１等"
  std::string verdict;        // "あたり", "はずれ", "おしい" or empty
  std::string distance;       // "13", or empty
  std::string distance_unit;  // "番違い"
  std::string wins;           // the class's win tally, "0"
};

// What the main window shows: the four columns and the card tally.
struct Shown {
  PerClass<ShownClass> classes;
  std::string cards;  // the card tally, "0"
};

// The verdict texts of the four classes.
PerClass<std::string> verdicts_of(const Shown& shown);

// The tallies by number: the card tally, or a class's win tally by its class 1..4.
inline constexpr int kCardTally = 0;

// After a family-mode check: every class that shows a verdict, with its distance.
std::string spoken_verdicts(const Shown& shown);

// After a business-mode change to `length` typed characters: the classes that this
// change decided, or the card's result once all four are decided. `before` holds
// the verdict texts as they were before the change.
std::string spoken_decisions(const PerClass<std::string>& before, const Shown& now, int length);

// After a correction or a reset: the tallies named (kCardTally or 1..4), as they
// now read.
std::string spoken_tallies(const Shown& shown, std::initializer_list<int> tallies);

}  // namespace tavelorin
