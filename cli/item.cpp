#include "cli/item.h"

#include <string>

#include "checks/card_check.h"
#include "cli/printable.h"
#include "record/number_set.h"
#include "runtime/conversion.h"
#include "runtime/cp932.h"
#include "runtime/errors.h"

namespace tavelorin {
namespace {

// The card field of the window holds six CP932 bytes.
constexpr std::size_t kCardFieldBytes = 6;

// The conversion error's message, "'%s' は整数ではありません", with the text as
// the user gave it (UTF-8, made printable) and the rest converted from CP932.
std::string conversion_message(std::string_view text, const ConversionError& error) {
  const std::string& message = error.message();  // "'" text "' は…"
  return "'" + printable(text) + utf8_from_cp932(message.substr(1 + text.size()));
}

Item bad(std::string message) {
  Item item;
  item.kind = Item::Kind::kBad;
  item.message = std::move(message);
  return item;
}

Item cards(std::int32_t first, std::int32_t count) {
  Item item;
  item.kind = Item::Kind::kCards;
  item.first = first;
  item.count = count;
  return item;
}

// Where a range's '-' or a set's '+' splits the line: the first one after the
// first byte that is neither a blank nor a sign, so "-5" and "+5" stay cards.
std::size_t split_at(std::string_view line) {
  std::size_t start = 0;
  while (start < line.size() && line[start] == ' ') ++start;
  if (start < line.size() && (line[start] == '+' || line[start] == '-')) ++start;
  return line.find_first_of("+-", start);
}

}  // namespace

CardText read_card(std::string_view text) {
  CardText result;
  try {
    result.card = str_to_int(text);
  } catch (const ConversionError& error) {
    result.message = conversion_message(text, error);
    return result;
  }
  if (text.size() > kCardFieldBytes || !card_in_range(result.card)) {
    result.message = utf8_from_cp932(digits_message(kDigitsOfClass[1]));
  }
  return result;
}

Item parse_item(std::string_view line) {
  if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#') return {};
  const std::size_t split = split_at(line);
  if (split == std::string_view::npos) {
    const CardText card = read_card(line);
    if (!card.message.empty()) return bad(card.message);
    return cards(card.card, 1);
  }
  const CardText first = read_card(line.substr(0, split));
  if (!first.message.empty()) return bad(first.message);
  const std::string_view rest = line.substr(split + 1);
  if (line[split] == '-') {
    const CardText last = read_card(rest);
    if (!last.message.empty()) {
      // A last card past 999999 is the likeliest slip: say so plainly.
      if (last.card > kLastCard) {
        return bad("範囲が 999999 を超えます");
      }
      return bad(last.message);
    }
    if (last.card < first.card) return bad("範囲の終わりが始まりより小さいです");
    return cards(first.card, last.card - first.card + 1);
  }
  std::int32_t count = 0;
  try {
    count = str_to_int(rest);
  } catch (const ConversionError& error) {
    return bad(conversion_message(rest, error));
  }
  if (count < 1 || count > kMaxSetCount) return bad("枚数は 1 から 10000000 までです");
  if (count > kSixDigitNumbers - first.card) return bad(std::string(kPastTheLastCard));
  return cards(first.card, count);
}

}  // namespace tavelorin
