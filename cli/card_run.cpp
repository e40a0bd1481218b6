/*
 * Sums a run's per-class wins from its hit-pattern counts and, when asked for, counts its
 * duplicates from the seen bits.
 */
#include "cli/card_run.h"

#include <bit>

namespace tavelorin {

CardCounts::CardCounts(bool count_duplicates)
    : count_duplicates_(count_duplicates), seen_(count_duplicates ? kSeenWords : 0) {}

Totals CardCounts::totals() const {
  Totals totals;
  totals.cards = cards_;
  // Index 0 is skipped because cards that hit nothing are not counted there; for example
  // cards_of_hits_[5] (bits 0 and 2) adds to wins[1] and wins[3].
  for (unsigned hits = 1; hits < cards_of_hits_.size(); ++hits) {
    for (int k = 1; k <= kPrizeClasses; ++k) {
      if ((hits >> (k - 1)) & 1) totals.wins[k] += cards_of_hits_[hits];
    }
  }
  if (count_duplicates_) {
    std::uint64_t distinct = 0;
    for (std::size_t i = 0; i < seen_.size(); ++i) {
      distinct += static_cast<unsigned>(std::popcount(seen_[i]));
    }
    // Each distinct number set one bit, so the cards beyond the bits set are repeats.
    totals.duplicates = cards_ - distinct;
  }
  return totals;
}

}  // namespace tavelorin
