/*
 * Finds, for each prize class, the few compared parts whose distance is 0 by testing only the part
 * that zeroes each term. It folds them into one table indexed by a card's last four digits. The
 * constructor marks class 3 and 4 hits there outright and flags the tails that may hit class 1 or
 * 2. exact_hits_1_2 then confirms those two classes by searching their short part lists.
 */
#include "cli/hit_table.h"

#include <algorithm>

#include "checks/card_check.h"

namespace tavelorin {
std::vector<std::int32_t> hit_parts(const WinNoTable& win_no, int prize_class) {
  const auto& w = win_no[prize_class];
  const std::int64_t m = kPartsOfClass[prize_class];
  const std::int64_t lo = w[1];
  const std::int64_t hi = w[kSlotsOfClass[prize_class]];
  std::vector<std::int32_t> parts;
  for (std::int64_t candidate : {hi - m, lo, std::int64_t{w[2]}, std::int64_t{w[3]}, hi, lo + m}) {
    // The terms wrap in 32 bits, and so does the part that makes one 0.
    const auto n = static_cast<std::int32_t>(static_cast<std::uint32_t>(candidate & 0xFFFFFFFF));
    const bool part_of_a_card = prize_class == 1 ? card_in_range(n) : n >= 0 && n < m;
    // The part stands for the card: classes 2 to 4 take card mod M of it.
    if (part_of_a_card && near_miss_distance(win_no, prize_class, n) == 0) parts.push_back(n);
  }
  // Two terms can be zeroed by the same part (lo equal to w[2], say), so duplicates are dropped.
  std::sort(parts.begin(), parts.end());
  parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
  return parts;
}

HitTable::HitTable(const WinNoTable& win_no)
    : hit_parts_1_(hit_parts(win_no, 1)), hit_parts_2_(hit_parts(win_no, 2)) {
  for (std::int32_t n : hit_parts_1_) tail_[n % kTails] |= kMayHit1;
  for (std::int32_t n : hit_parts_2_) tail_[n % kTails] |= kMayHit2;
  for (std::int32_t n : hit_parts(win_no, 3)) tail_[n] |= kHit3;
  for (std::int32_t n : hit_parts(win_no, 4)) {
    // A class 4 hit part n marks every tail n, n + M, n + 2M and so on below kTails.
    for (std::uint32_t tail = static_cast<std::uint32_t>(n); tail < kTails;
         tail += kPartsOfClass[4]) {
      tail_[tail] |= kHit4;
    }
  }
}

std::uint8_t HitTable::exact_hits_1_2(std::int32_t card) const {
  std::uint8_t result = 0;
  if (std::find(hit_parts_1_.begin(), hit_parts_1_.end(), card) != hit_parts_1_.end()) result |= 1;
  const std::int32_t last5 = card % kPartsOfClass[2];
  if (std::find(hit_parts_2_.begin(), hit_parts_2_.end(), last5) != hit_parts_2_.end()) {
    result |= 1 << 1;
  }
  return result;
}

}  // namespace tavelorin
