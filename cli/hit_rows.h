#pragma once
// The 順 of the first row of each card that can hit, for --hits, in a table as
// small as the set of such cards. Only hit cards are rows there, and they are
// few: the cards ending in one of class 4's hit tails (at most five of the 100
// two-digit endings: 10,000 cards each) and the rest of classes 1 to 3's hits
// (a few hundred). A slot per such card keeps the table at about 200 KB, where
// a slot per number 000000..999999 would be 4 MB that every row reaches into
// at random.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "cli/zero_words.h"
#include "numbers/numbers.h"

namespace tavelorin {

class HitRows {
 public:
  explicit HitRows(const WinNoTable& win_no);

  // As DuplicateTracker::first_order, for a card that hits some class; 0 for
  // any other card, which is not remembered.
  std::uint64_t first_order(std::int32_t hit_card, std::uint64_t order);
  // Asks the processor to fetch the slot of a hit card that first_order will
  // reach soon (most of them: those on class 4's hit endings), which lies
  // anywhere in the table: its latency then overlaps the rows before.
  void prefetch(std::int32_t hit_card) const {
    if (const std::uint8_t index = class4_index_[hit_card % 100]) {
      __builtin_prefetch(&first_[class4_place(hit_card, index)], 1);
    }
  }

 private:
  std::size_t class4_place(std::int32_t hit_card, std::uint8_t index) const {
    return static_cast<std::size_t>(hit_card / 100) * class4_tails_.size() + index - 1;
  }
  // The slot of a hit card that ends in none of class 4's hit endings.
  std::optional<std::size_t> other_slot(std::int32_t hit_card) const;

  std::vector<std::int32_t> class4_tails_;        // the hit endings, ascending
  std::array<std::uint8_t, 100> class4_index_{};  // by ending: its place in class4_tails_ + 1
  std::vector<std::int32_t> other_cards_;         // hit cards of no hit ending, ascending
  // 32 bits a slot, which keeps the table in the cache; a first row past
  // 4294967294 (after billions of cards) is kept aside in later_firsts_, its
  // slot marked kLater.
  static constexpr std::uint32_t kLater = 0xFFFFFFFF;
  std::vector<std::uint32_t> first_;
  std::unordered_map<std::int32_t, std::uint64_t> later_firsts_;
};

// The 順 of the first row of each card 1..999999, when every card is a row. A
// run's 順 counts in 64 bits (it never wraps), so a slot is 8 bytes: 8 MB taken
// from the system as zero pages, of which only the pages that cards fall in
// are ever touched.
class FirstRows {
 public:
  FirstRows();

  // The 順 of the first row of `card`, or 0 when it has none yet, in which case
  // `order` (> 0) is remembered as that first.
  std::uint64_t first_order(std::int32_t card, std::uint64_t order) {
    std::uint64_t& first = first_[static_cast<std::size_t>(card)];
    if (first != 0) return first;
    first = order;
    return 0;
  }

 private:
  ZeroWords first_;
};

}  // namespace tavelorin
