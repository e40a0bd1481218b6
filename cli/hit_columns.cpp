#include "cli/hit_columns.h"

#include <cstring>

#include "checks/card_check.h"
#include "cli/text_format.h"

namespace tavelorin {

char* HitColumns::put(char* at, const char* digits, std::int32_t card, std::int32_t last_four) {
  std::uint16_t& place = tail_of_[static_cast<std::size_t>(last_four)];
  if (place == 0) {
    Tail tail{};
    char* end = tail.text.data();
    for (int k = 3; k <= kPrizeClasses; ++k) {
      // The card's last four digits stand for it in these classes.
      const std::int32_t distance = near_miss_distance(win_no_, k, last_four);
      end = put_text_column(end, k, family_verdict(k, distance), distance);
    }
    tail.size = static_cast<std::uint8_t>(end - tail.text.data());
    tails_.push_back(tail);
    place = static_cast<std::uint16_t>(tails_.size());
  }
  // The number as read (its line's LF and the next byte are written over),
  // classes 1 and 2, then the kept columns.
  std::memcpy(at, digits, 8);
  char* end = at + 6;
  for (int k = 1; k <= 2; ++k) {
    const std::int32_t distance = near_miss_distance(win_no_, k, card);
    end = put_text_column(end, k, family_verdict(k, distance), distance);
  }
  const Tail& tail = tails_[place - 1];
  std::memcpy(end, tail.text.data(), tail.text.size());
  return end + tail.size;
}

}  // namespace tavelorin
