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
#include <optional>
#include <vector>

#include "numbers/numbers.h"

namespace tavelorin {

class HitRows {
 public:
  explicit HitRows(const WinNoTable& win_no);

  // As DuplicateTracker::first_order, for a card that hits some class; 0 for
  // any other card, which is not remembered.
  std::uint32_t first_order(std::int32_t hit_card, std::uint32_t order);

 private:
  std::optional<std::size_t> slot(std::int32_t hit_card) const;

  std::vector<std::int32_t> class4_tails_;        // the hit endings, ascending
  std::array<std::uint8_t, 100> class4_index_{};  // by ending: its place in class4_tails_ + 1
  std::vector<std::int32_t> other_cards_;         // hit cards of no hit ending, ascending
  std::vector<std::uint32_t> first_;
};

}  // namespace tavelorin
