#pragma once
// The text columns of --hits' rows (put_text_row_columns), made for a hit card
// with half the work: classes 3 and 4 compare only a card's last four digits,
// and hit cards share few of them (class 4's hits end in at most five of the
// hundred two-digit endings), so those two columns are made once for each last
// four digits met, kept, and copied; classes 1 and 2 are checked for each card.
#include <array>
#include <cstdint>
#include <vector>

#include "numbers/numbers.h"

namespace tavelorin {

class HitColumns {
 public:
  explicit HitColumns(const WinNoTable& win_no) : win_no_(win_no) {}

  // The room put() may write on, of which at most kMostBytes are the columns.
  static constexpr std::size_t kMostBytes = 6 + 4 * 28;
  static constexpr std::size_t kRoom = 6 + 2 * 28 + 96;

  // Writes the row's columns of `card` (1..999999), whose last four digits are
  // `last_four` and whose six digits are the line `digits` read (eight bytes
  // of it readable), at `at`, which has kRoom bytes of room; returns their end.
  char* put(char* at, const char* digits, std::int32_t card, std::int32_t last_four);

 private:
  struct Tail {
    std::array<char, kRoom - 6 - 2 * 28> text;  // classes 3 and 4, and room to scribble on
    std::uint8_t size;
  };

  const WinNoTable& win_no_;
  std::array<std::uint16_t, 10000> tail_of_{};  // by last four digits: place in tails_ + 1
  std::vector<Tail> tails_;
};

}  // namespace tavelorin
