/*
 * Gives each card that can hit a compact slot for the order of its first row. Cards on one of
 * class 4's hit endings get slot (card / 100) * endings + index - 1. The sorted cards of classes 1
 * to 3 on other endings follow those slots.
 */
#include "cli/hit_rows.h"

#include <algorithm>
#include <new>

#include "cli/hit_table.h"

namespace tavelorin {
HitRows::HitRows(const WinNoTable& win_no) {
  class4_tails_ = hit_parts(win_no, 4);
  for (std::size_t i = 0; i < class4_tails_.size(); ++i) {
    class4_index_[class4_tails_[i]] = static_cast<std::uint8_t>(i + 1);
  }
  for (int k = 1; k <= 3; ++k) {
    for (std::int32_t part : hit_parts(win_no, k)) {
      // Walks every six-digit card that shares `part`'s residue modulo kPartsOfClass[k], keeping
      // those not already covered by a class 4 ending.
      for (std::int32_t card = part; card < kSixDigitNumbers; card += kPartsOfClass[k]) {
        if (card != 0 && class4_index_[card % 100] == 0) other_cards_.push_back(card);
      }
    }
  }
  std::sort(other_cards_.begin(), other_cards_.end());
  other_cards_.erase(std::unique(other_cards_.begin(), other_cards_.end()), other_cards_.end());
  // With 5 class 4 endings, for example, the table holds 10000 * 5 slots, followed by one slot per
  // other card.
  first_.assign(kSixDigitNumbers / 100 * class4_tails_.size() + other_cards_.size(), 0);
}

std::optional<std::size_t> HitRows::other_slot(std::int32_t hit_card) const {
  const auto place = std::lower_bound(other_cards_.begin(), other_cards_.end(), hit_card);
  if (place == other_cards_.end() || *place != hit_card) return std::nullopt;
  return static_cast<std::size_t>(kSixDigitNumbers / 100) * class4_tails_.size() +
         static_cast<std::size_t>(place - other_cards_.begin());
}

std::uint64_t HitRows::first_order(std::int32_t hit_card, std::uint64_t order) {
  // Most hit cards end in one of class 4's hit endings: their slot is at hand.
  std::size_t place;
  if (const std::uint8_t index = class4_index_[hit_card % 100]) [[likely]] {
    place = class4_place(hit_card, index);
  } else if (const std::optional<std::size_t> other = other_slot(hit_card)) {
    place = *other;
  } else {
    return 0;  // no hit card: never a row of --hits
  }
  std::uint32_t& first = first_[place];
  // The slot holds kLater when the first order did not fit in 32 bits, and the real value is then
  // kept in later_firsts_.
  if (first == kLater) return later_firsts_.at(hit_card);
  if (first != 0) return first;
  if (order < kLater) {
    first = static_cast<std::uint32_t>(order);
  } else {
    first = kLater;
    later_firsts_.emplace(hit_card, order);
  }
  // The first row of this card: its order is stored, and 0 tells the caller it is no duplicate.
  return 0;
}

FirstRows::FirstRows() : first_(kSixDigitNumbers) {}

}  // namespace tavelorin
