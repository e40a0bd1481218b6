/*
 * Builds Drawing values and their 当選番号 text. parse_drawing puts eight lines into a WinningNumbers
 * at the lines kNumberPlaces names and parses them with ParseNumbers. It then hands them to
 * drawing_in_force, which reads them back in the same order into make_drawing, where the lines are
 * trimmed and the tails and text are derived.
 */
#include "record/drawing.h"

#include "runtime/conversion.h"
#include "runtime/cp932.h"

namespace tavelorin {

Drawing make_drawing(const std::array<std::string, kWinningNumbers>& lines,
                     const WinNoTable& win_no) {
  Drawing drawing;
  for (std::size_t i = 0; i < lines.size(); ++i) drawing.lines[i] = trim(lines[i]);
  drawing.win_no = win_no;
  drawing.win_tail = win_tails(win_no);
  // This runs after the trim above, so the text holds the trimmed lines.
  drawing.text = winning_numbers_text(drawing);
  return drawing;
}

Drawing drawing_in_force(const WinningNumbers& numbers) {
  std::array<std::string, kWinningNumbers> lines;
  for (std::size_t i = 0; i < kNumberPlaces.size(); ++i) {
    lines[i] = numbers.NumberLines[static_cast<std::size_t>(kNumberPlaces[i].line)];
  }
  return make_drawing(lines, numbers.WinNo);
}

Drawing parse_drawing(const std::array<std::string, kWinningNumbers>& lines) {
  WinningNumbers numbers;
  for (std::size_t i = 0; i < kNumberPlaces.size(); ++i) {
    numbers.NumberLines[static_cast<std::size_t>(kNumberPlaces[i].line)] = lines[i];
  }
  numbers.ParseNumbers();
  return drawing_in_force(numbers);
}

std::string winning_numbers_text(const Drawing& drawing) {
  std::string text;
  for (std::size_t i = 0; i < drawing.lines.size(); ++i) {
    if (i != 0) text.push_back(' ');
    text += utf8_from_cp932(drawing.lines[i]);
  }
  return text;
}

std::string winning_numbers_text(
    const std::array<std::string, kNumberFileLines + 1>& number_lines) {
  std::string text;
  for (std::size_t i = 0; i < kNumberPlaces.size(); ++i) {
    if (i != 0) text.push_back(' ');
    // These lines are trimmed here as make_drawing trims its own, so the same number lines give
    // the same text from either overload.
    text += utf8_from_cp932(trim(number_lines[static_cast<std::size_t>(kNumberPlaces[i].line)]));
  }
  return text;
}

}  // namespace tavelorin
