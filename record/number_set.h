#pragma once
// A 連番 set: `count` consecutive card numbers from `first`, checked in one step
// as family-mode checks and added to the record.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checks/card_check.h"
#include "record/sitting.h"

namespace tavelorin {

// The most cards of a set the record window takes at once (tavelorin-check takes more).
inline constexpr std::int32_t kMaxSetCards = 1000;
inline constexpr std::int32_t kDefaultSetCards = 10;

// A set that would go past the last card (UTF-8): the window's message box and
// tavelorin-check say it in these words.
inline constexpr std::string_view kPastTheLastCard = "連番が999999を超えます";

// Why a set cannot be checked, as the message box says it (CP932); empty when it
// can: `first` a card number (1..kLastCard), `count` 1..kMaxSetCards, and the
// last card no further than kLastCard.
std::string set_problem(std::int32_t first, std::int32_t count);

struct SetResult {
  std::int32_t count = 0;
  // The winning cards of each class, in the set's order.
  PerClass<std::vector<std::int32_t>> winners{};
};

// Checks a set that set_problem() accepted against the sitting's drawing in
// force and adds each card to `sitting`, all with the one time stamp.
SetResult check_set(std::int32_t first, std::int32_t count, Sitting& sitting, std::int64_t time);

// The one sound for a set: "win2" when a card hits class 1, else "win1" when a
// card wins, else "" (none).
std::string_view set_sound(const SetResult& result);

// What a screen reader says after a set (CP932): the count, then the winning
// cards by class: "連番 10枚、１等 123456、４等 123407 123427", or
// "連番 10枚、あたり なし".
std::string spoken_set(const SetResult& result);

}  // namespace tavelorin
