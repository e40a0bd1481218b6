#include "cli/hit_table.h"

#include <algorithm>
#include <vector>

#include "checks/card_check.h"

namespace tavelorin {
namespace {

constexpr PerClass<std::int64_t> kCircle = {0, 1000000, 100000, 10000, 100};

std::int32_t wrapped(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value & 0xFFFFFFFF));
}

// The parts n (each the part of some card: 1..999999 for class 1, else
// 0..M-1) that the full distance says are hit.
std::vector<std::int32_t> hit_parts(const WinNoTable& win_no, int prize_class) {
  const auto& w = win_no[prize_class];
  const std::int64_t m = kCircle[prize_class];
  const std::int64_t lo = w[1];
  const std::int64_t hi = w[kSlotsOfClass[prize_class]];
  std::vector<std::int32_t> parts;
  for (std::int32_t n :
       {wrapped(hi - m), wrapped(lo), wrapped(w[2]), wrapped(w[3]), wrapped(hi), wrapped(lo + m)}) {
    const bool part_of_a_card = prize_class == 1 ? card_in_range(n) : n >= 0 && n < m;
    if (part_of_a_card && std::find(parts.begin(), parts.end(), n) == parts.end() &&
        near_miss_distance(win_no, prize_class, n) == 0) {
      parts.push_back(n);
    }
  }
  return parts;
}

}  // namespace

HitTable::HitTable(const WinNoTable& win_no)
    : hit_parts_1_(hit_parts(win_no, 1)), hit_parts_2_(hit_parts(win_no, 2)) {
  for (std::int32_t n : hit_parts_1_) tail_[n % kTails] |= kMayHit1;
  for (std::int32_t n : hit_parts_2_) tail_[n % kTails] |= kMayHit2;
  for (std::int32_t n : hit_parts(win_no, 3)) tail_[n] |= kHit3;
  for (std::int32_t n : hit_parts(win_no, 4)) {
    for (std::uint32_t tail = static_cast<std::uint32_t>(n); tail < kTails; tail += 100) {
      tail_[tail] |= kHit4;
    }
  }
}

std::uint8_t HitTable::exact_hits_1_2(std::int32_t card) const {
  std::uint8_t result = 0;
  if (std::find(hit_parts_1_.begin(), hit_parts_1_.end(), card) != hit_parts_1_.end()) result |= 1;
  const std::int32_t last5 = card % 100000;
  if (std::find(hit_parts_2_.begin(), hit_parts_2_.end(), last5) != hit_parts_2_.end()) {
    result |= 1 << 1;
  }
  return result;
}

}  // namespace tavelorin
