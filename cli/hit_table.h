#pragma once
// Which prize classes a card hits, decided without computing its distances.
//
// A class's distance is the smallest of its terms, and it is 0 only when one of
// them is 0. Each term is 0 for exactly one compared part n (32-bit wrap
// included): n = Hi - M, Lo, B, Hi or Lo + M. So a card hits class k only when
// its part n is one of those few candidates, and a candidate is a hit when the
// full distance of checks/ says 0 for it.
//
// One table over the last four digits holds the hits of classes 3 and 4, and
// tells whether the card may hit class 1 or 2 (its last four digits end one of
// their hit parts); only then are the whole card and its last five digits
// compared, which is rare (a few cards in ten thousand).
#include <array>
#include <cstdint>
#include <vector>

#include "checks/card_check.h"
#include "numbers/numbers.h"

namespace tavelorin {

// The compared parts that hit a class, ascending: cards 1..999999 for class 1,
// 0..M-1 for the others. At most one for each of the class's terms.
std::vector<std::int32_t> hit_parts(const WinNoTable& win_no, int prize_class);

class HitTable {
 public:
  explicit HitTable(const WinNoTable& win_no);

  // False for a card whose last four digits rule out every class, as for most
  // cards: one test where hits() takes two.
  bool may_hit(std::int32_t last_four) const {
    return tail_[static_cast<std::uint32_t>(last_four)] != 0;
  }
  // Bit k-1 set when the card (1..999999) hits class k.
  std::uint8_t hits(std::int32_t card) const { return hits(card, card % kPartsOfClass[3]); }
  // The same, for a card whose last four digits are known already.
  std::uint8_t hits(std::int32_t card, std::int32_t last_four) const {
    const std::uint8_t tail = tail_[static_cast<std::uint32_t>(last_four)];
    if ((tail & (kMayHit1 | kMayHit2)) == 0) [[likely]]
      return tail;
    return static_cast<std::uint8_t>((tail & (kHit3 | kHit4)) | exact_hits_1_2(card));
  }

 private:
  // Indexed by a card's last four digits: the part class 3 compares.
  static constexpr auto kTails = static_cast<std::uint32_t>(kPartsOfClass[3]);
  static constexpr std::uint8_t kHit3 = 1 << 2, kHit4 = 1 << 3;
  static constexpr std::uint8_t kMayHit1 = 1 << 4, kMayHit2 = 1 << 5;

  std::uint8_t exact_hits_1_2(std::int32_t card) const;

  // The parts of classes 1 and 2 that hit: at most four each (a term is 0 for
  // one part, and each class has at most four terms).
  std::vector<std::int32_t> hit_parts_1_;
  std::vector<std::int32_t> hit_parts_2_;
  std::array<std::uint8_t, kTails> tail_{};
};

}  // namespace tavelorin
