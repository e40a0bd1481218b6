#pragma once
// The winning numbers of one drawing as the record keeps them: the eight lines
// of number.dat that were in force when a card was checked, and the tables the
// checks used. A record stores each drawing once and each entry refers to it by
// its index, so an entry stays a few bytes whatever the numbers hold.
#include <array>
#include <string>
#include <string_view>

#include "numbers/numbers.h"

namespace tavelorin {

struct Drawing {
  // The eight number lines (2, 3, 5, 7, 8, 10, 11, 12), trimmed, in the file's
  // order, as CP932 bytes.
  std::array<std::string, kWinningNumbers> lines{};
  // The table the checks compared against. A line that is no integer leaves the
  // table of the last complete read in force (see ParseNumbers), so the table is
  // kept beside the lines rather than read back from them.
  WinNoTable win_no{};
  // The business-mode tails of win_no.
  WinTailTable win_tail{};
  // The lines as the 当選番号 column writes them (winning_numbers_text).
  std::string text;

  bool operator==(const Drawing& other) const {
    return lines == other.lines && win_no == other.win_no;
  }
};

// The drawing of the lines and the table `numbers` holds now.
Drawing drawing_in_force(const WinningNumbers& numbers);

// A drawing from its eight lines (kNumberPlaces order, trimmed here) and its table.
Drawing make_drawing(const std::array<std::string, kWinningNumbers>& lines,
                     const WinNoTable& win_no);

// A drawing from eight number lines (kNumberPlaces order) converted as
// number.dat's are. Throws ConversionError for a line that is no integer.
Drawing parse_drawing(const std::array<std::string, kWinningNumbers>& lines);

// The 当選番号 column of the record's CSV (UTF-8): the eight number lines of a
// number.dat (index = line number, as WinningNumbers::NumberLines), trimmed, in
// the file's order, separated by single spaces:
// "123456 654321 12345 1234 4321 07 27 43".
std::string winning_numbers_text(const std::array<std::string, kNumberFileLines + 1>& number_lines);
// The same for a drawing's eight lines.
std::string winning_numbers_text(const Drawing& drawing);

}  // namespace tavelorin
