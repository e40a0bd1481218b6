/*
 * Checks whether a card number holds only digits, and builds a family-mode entry from a card and
 * its check results.
 */
#include "record/entry.h"

#include <algorithm>

namespace tavelorin {

bool is_whole_number(const CardNumber& number) {
  return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Entry family_entry(std::int32_t card, const FamilyCheck& check) {
  Entry entry;
  entry.mode = Mode::kFamily;
  entry.number = six_digit_number(card);
  // Classes are counted from 1, so slot 0 of each per-class array keeps its default value.
  for (int k = 1; k <= kPrizeClasses; ++k) {
    entry.distances[k] = check.distance[k];
    entry.verdicts[k] = check.verdict[k];
  }
  return entry;
}

}  // namespace tavelorin
