#include "record/entry.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tavelorin {

CardNumber six_digit_number(std::int32_t card) {
  // Two digits at a time from a table of the hundred pairs: the command-line
  // checker writes a number for every card it prints, so no loop of divisions.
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
