#pragma once
// One checked card as the record of a sitting keeps it and as its CSV writes it.
// Both programs fill it: the window for each card checked or cleared, the
// command-line checker for each card of its input.
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "checks/card_check.h"

namespace tavelorin {

enum class Mode : std::uint8_t { kFamily, kBusiness };

// ファミリー or ビジネス (UTF-8), as the record's CSV and workbook write a mode.
constexpr std::string_view mode_word(Mode mode) {
  return mode == Mode::kFamily ? "ファミリー" : "ビジネス";
}

// The name of a mode as the main window's mode label shows it (UTF-8).
constexpr std::string_view mode_name(Mode mode) {
  return mode == Mode::kFamily ? "ファミリーモード" : "ビジネスモード";
}

// Six characters, most significant place first: digits, or '*' for a place
// that a business-mode card left untyped ("****27").
using CardNumber = std::array<char, 6>;

inline constexpr char kUntypedPlace = '*';

// An entry as a record hands it out and as a row is written; the record itself
// keeps its entries in fewer bytes (see Sitting).
struct Entry {
  std::int64_t time = 0;           // seconds since the epoch
  std::uint32_t order = 0;         // 順, counted from 1 in a sitting
  std::uint32_t duplicate_of = 0;  // 順 of the first entry with this number; 0 if none
  std::uint32_t drawing = 0;       // the record's index of the numbers it was checked against
  // Family mode only (the near-miss distances shown); business mode has none.
  PerClass<std::int32_t> distances{};
  CardNumber number{};
  // An empty verdict is a class that business mode left undecided.
  PerClass<std::optional<Verdict>> verdicts{};
  Mode mode = Mode::kFamily;

  bool has_distances() const { return mode == Mode::kFamily; }
};

// The number 0..999999 as six digits with leading zeros: two at a time from a
// table of the hundred pairs "00".."99", without a loop of divisions, since
// tavelorin-check writes a number for every card and distance it prints. Inline
// for that loop's sake.
inline CardNumber six_digit_number(std::int32_t card) {
  static constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
      pairs[2 * i] = static_cast<char>('0' + i / 10);
      pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
  }();
  const auto value = static_cast<std::uint32_t>(card);
  const std::uint32_t low = value % 10000;
  CardNumber number;
  std::memcpy(number.data(), kDigitPairs.data() + 2 * (value / 10000), 2);
  std::memcpy(number.data() + 2, kDigitPairs.data() + 2 * (low / 100), 2);
  std::memcpy(number.data() + 4, kDigitPairs.data() + 2 * (low % 100), 2);
  return number;
}

// Whether every place holds a digit: only such a number can be a duplicate.
bool is_whole_number(const CardNumber& number);

// The entry of a family-mode check of `card`, without order, time or duplicate
// mark (the record gives those).
Entry family_entry(std::int32_t card, const FamilyCheck& check);

}  // namespace tavelorin
