// The card checks with any winning numbers, the extremes of 32 bits included (a
// hand-edited number.dat can hold any of them).
// Family mode: each class's distance is the smallest of its terms, worked out
// here in 64 bits and wrapped to 32 as the machine's arithmetic wraps; the verdict
// follows from it and the class's limit. For the tables a registration makes
// (numbers within 0..M-1, ordered) the distance is the true one on the circle of
// M positions, found here by trying every winning number both ways round.
// Business mode: every class at every length is left, kept open, hit or missed as
// the row of that length and the tails of its winning numbers say.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "checks/card_check.h"

namespace {

using tavelorin::Decision;
using tavelorin::Verdict;
using Table = tavelorin::WinNoTable;

constexpr std::array<int, 5> kSlots = {0, 2, 1, 2, 3};
constexpr std::array<int, 5> kDigits = {0, 6, 5, 4, 2};
constexpr std::array<std::int64_t, 5> kCircle = {0, 1000000, 100000, 10000, 100};
constexpr std::array<std::int32_t, 5> kLimit = {0, 250, 200, 100, 2};

void require(bool condition) {
  if (!condition) std::abort();
}

// C++20 converts to a narrower signed type modulo 2^32.
std::int32_t wrap(std::int64_t value) { return static_cast<std::int32_t>(value); }
std::int32_t wrapped_abs(std::int64_t value) {
  return wrap(wrap(value) < 0 ? -std::int64_t{wrap(value)} : wrap(value));
}

std::int32_t model_distance(const Table& w, int k, std::int32_t card) {
  const std::int64_t m = kCircle[k];
  const std::int64_t n = k == 1 ? card : card % m;
  const std::int64_t lo = w[k][1];
  const std::int64_t hi = w[k][kSlots[k]];
  std::int32_t terms[5];
  int count = 0;
  if (k == 1) {
    terms[count++] = wrapped_abs(n + m - hi);
    terms[count++] = wrapped_abs(n - lo);
    terms[count++] = wrapped_abs(n - hi);
    terms[count++] = wrapped_abs(lo + m - n);
  } else {
    terms[count++] = wrap(n + m - hi);
    for (int s = 1; s <= kSlots[k]; ++s) terms[count++] = wrapped_abs(n - w[k][s]);
    terms[count++] = wrap(lo + m - n);
  }
  return *std::min_element(terms, terms + count);
}

std::int64_t circle_distance(const Table& w, int k, std::int32_t card) {
  const std::int64_t m = kCircle[k];
  const std::int64_t n = card % m;
  std::int64_t best = m;
  for (int s = 1; s <= kSlots[k]; ++s) {
    const std::int64_t direct = n > w[k][s] ? n - w[k][s] : w[k][s] - n;
    best = std::min({best, direct, m - direct});
  }
  return best;
}

// The same numbers brought into 0..M-1 and ordered, as a registration leaves them.
Table registered(const Table& raw) {
  Table table{};
  for (int k = 1; k <= 4; ++k) {
    for (int s = 1; s <= kSlots[k]; ++s) {
      table[k][s] = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw[k][s]) % kCircle[k]);
    }
    std::sort(table[k].begin() + 1, table[k].begin() + 1 + kSlots[k]);
  }
  return table;
}

void check_family(const Table& table, std::int32_t card) {
  const tavelorin::FamilyCheck check = tavelorin::check_card(table, card);
  for (int k = 1; k <= 4; ++k) {
    const std::int32_t d = model_distance(table, k, card);
    require(check.distance[k] == d);
    const Verdict expected = d == 0          ? Verdict::kHit
                             : d > kLimit[k] ? Verdict::kMiss
                                             : Verdict::kClose;
    require(check.verdict[k] == expected);
  }
}

void check_business(const Table& table, int length, std::int32_t typed) {
  tavelorin::WinTailTable tails{};
  std::int64_t power = 1;
  for (int digits = 1; digits <= 6; ++digits) {
    power *= 10;
    for (int k = 1; k <= 4; ++k) {
      for (int s = 1; s <= kSlots[k] && digits <= kDigits[k]; ++s) {
        tails[k][s][digits] = static_cast<std::int32_t>(table[k][s] % power);
      }
    }
  }
  const auto decisions = tavelorin::business_decisions(tails, length, typed);
  for (int k = 1; k <= 4; ++k) {
    Decision expected = Decision::kUntouched;
    if (length <= kDigits[k]) {
      bool match = false;
      for (int s = 1; s <= kSlots[k]; ++s) match = match || tails[k][s][length] == typed;
      expected = !match                 ? Decision::kMiss
                 : length == kDigits[k] ? Decision::kHit
                                        : Decision::kUndecided;
    }
    require(decisions[k] == expected);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  Table table{};
  for (int k = 1; k <= 4; ++k) {
    for (int s = 1; s <= kSlots[k]; ++s) table[k][s] = input.ConsumeIntegral<std::int32_t>();
  }
  const std::int32_t any = input.ConsumeIntegral<std::int32_t>();
  require(tavelorin::card_in_range(any) == (any >= 1 && any <= 999999));
  const std::int32_t card = input.ConsumeIntegralInRange<std::int32_t>(1, 999999);

  check_family(table, card);
  const Table sane = registered(table);
  check_family(sane, card);
  for (int k = 1; k <= 4; ++k) {
    require(tavelorin::near_miss_distance(sane, k, card) == circle_distance(sane, k, card));
  }

  // Typed digits: mostly the card's own last ones, which may match a tail.
  const int length = input.ConsumeIntegralInRange(1, 6);
  std::int32_t power = 1;
  for (int i = 0; i < length; ++i) power *= 10;
  const std::int32_t typed =
      input.ConsumeBool() ? card % power : input.ConsumeIntegral<std::int32_t>();
  check_business(table, length, typed);
  check_business(sane, length, typed);

  // Completion sound from the four verdicts shown.
  tavelorin::PerClass<std::optional<Verdict>> shown;
  constexpr std::optional<Verdict> kChoices[] = {std::nullopt, Verdict::kMiss, Verdict::kHit};
  for (int k = 1; k <= 4; ++k) shown[k] = input.PickValueInArray(kChoices);
  const bool open =
      std::any_of(shown.begin() + 1, shown.end(), [](const auto& v) { return !v.has_value(); });
  const bool lost = std::all_of(shown.begin() + 1, shown.end(),
                                [](const auto& v) { return v == Verdict::kMiss; });
  require(tavelorin::completion_sound(shown) == (open ? "" : lost ? "loss" : "win1"));
  return 0;
}
