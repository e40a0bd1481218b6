#pragma once
// A family-mode check made from four near-miss distances, the verdicts following
// from them: a record's entries for a test without a drawing to check against.
#include <array>

#include "checks/card_check.h"

namespace tavelorin {

inline FamilyCheck family_check(const std::array<int, kPrizeClasses>& distances) {
  FamilyCheck check;
  for (int k = 1; k <= kPrizeClasses; ++k) {
    check.distance[k] = distances[k - 1];
    check.verdict[k] = family_verdict(k, distances[k - 1]);
  }
  return check;
}

}  // namespace tavelorin
