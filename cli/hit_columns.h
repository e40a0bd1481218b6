#pragma once
// The text columns of --hits' rows (put_text_row_columns), made for a hit card
// with half the work: classes 3 and 4 compare only a card's last four digits,
// and hit cards share few of them (class 4's hits end in at most five of the
// hundred two-digit endings), so those two columns are made once for each last
// four digits met, kept, and copied; classes 1 and 2 are checked for each card.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "numbers/numbers.h"

namespace tavelorin {

class HitColumns {
 public:
  explicit HitColumns(const WinNoTable& win_no) : win_no_(win_no) {}

  // Appends the row's columns of `card` (1..999999), whose last four digits
  // are `last_four`, to `out`.
  void append(std::string& out, std::int32_t card, std::int32_t last_four);

 private:
  struct Tail {
    std::array<char, 96> text;  // the columns of classes 3 and 4, and room a column may scribble on
    std::uint8_t size;
  };

  const WinNoTable& win_no_;
  std::array<std::uint16_t, 10000> tail_of_{};  // by last four digits: place in tails_ + 1
  std::vector<Tail> tails_;
};

}  // namespace tavelorin
