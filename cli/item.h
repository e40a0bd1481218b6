#pragma once
// One line of tavelorin-check's input: a card, a range or a set.
//
//   123456          a card, read as the window's family mode reads its field: the
//                   program's integer conversion (leading blanks, '+', '$' hex),
//                   at most six bytes (the field holds no more), 1 to 999999
//   123450-123459   a range: every card from the first to the last
//   123450+10       a set (連番): the first card and the ones after it, 10 in all
//
// A blank line (nothing, or blanks and tabs only) and a line starting with '#'
// hold no item.
#include <cstdint>
#include <string>
#include <string_view>

namespace tavelorin {

// Largest count of a set.
inline constexpr std::int32_t kMaxSetCount = 10000000;

struct Item {
  enum class Kind { kNone, kCards, kBad };
  Kind kind = Kind::kNone;
  std::int32_t first = 0;  // kCards: first card
  std::int32_t count = 0;  // kCards: how many consecutive cards, >= 1
  std::string message;     // kBad: what is wrong, UTF-8
};

Item parse_item(std::string_view line);

// A card text as the window takes it, or the message the window shows (UTF-8).
struct CardText {
  std::int32_t card = 0;
  std::string message;  // empty when the text is a card
};
CardText read_card(std::string_view text);

}  // namespace tavelorin
