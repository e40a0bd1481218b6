#pragma once
// One checked card as the record of a sitting keeps it and as its CSV writes it.
// Both programs fill it: the window for each card checked or cleared, the
// command-line checker for each card of its input.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "checks/card_check.h"

namespace tavelorin {

enum class Mode : std::uint8_t { kFamily, kBusiness };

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

// The card 1..999999 as six digits with leading zeros.
CardNumber six_digit_number(std::int32_t card);

// Whether every place holds a digit: only such a number can be a duplicate.
bool is_whole_number(const CardNumber& number);

// The entry of a family-mode check of `card`, without order, time or duplicate
// mark (the record gives those).
Entry family_entry(std::int32_t card, const FamilyCheck& check);

}  // namespace tavelorin
