#include "record/entry.h"

#include <algorithm>

namespace tavelorin {

std::string_view verdict_word(const std::optional<Verdict>& verdict) {
  if (!verdict) return {};
  switch (*verdict) {
    case Verdict::kHit:
      return "あたり";
    case Verdict::kMiss:
      return "はずれ";
    case Verdict::kClose:
      return "おしい";
  }
  return {};
}

CardNumber six_digit_number(std::int32_t card) {
  CardNumber number;
  for (int place = 5; place >= 0; --place) {
    number[place] = static_cast<char>('0' + card % 10);
    card /= 10;
  }
  return number;
}

bool is_whole_number(const CardNumber& number) {
  return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Entry family_entry(std::int32_t card, const FamilyCheck& check) {
  Entry entry;
  entry.mode = Mode::kFamily;
  entry.number = six_digit_number(card);
  for (int k = 1; k <= kPrizeClasses; ++k) {
    entry.distances[k] = check.distance[k];
    entry.verdicts[k] = check.verdict[k];
  }
  return entry;
}

}  // namespace tavelorin
