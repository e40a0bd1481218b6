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

inline constexpr std::int32_t kMaxRunCount = 1000;
inline constexpr std::int32_t kDefaultRunCount = 10;

// Why a set cannot be checked, as the message box says it (CP932); empty when it
// can: `first` a card number (1..999999), `count` 1..kMaxRunCount, and the last
// card no further than 999999.
std::string run_problem(std::int32_t first, std::int32_t count);

struct RunResult {
  std::int32_t count = 0;
  // The winning cards of each class, in the set's order.
  PerClass<std::vector<std::int32_t>> winners{};
};

// Checks a set that run_problem() accepted against the sitting's drawing in
// force and adds each card to `sitting`, all with the one time stamp.
RunResult check_run(std::int32_t first, std::int32_t count, Sitting& sitting, std::int64_t time);

// The one sound for a set: "win2" when a card hits class 1, else "win1" when a
// card wins, else "" (none).
std::string_view run_sound(const RunResult& result);

// What a screen reader says after a set (CP932): the count, then the winning
// cards by class: "連番 10枚、１等 123456、４等 123407 123427", or
// "連番 10枚、あたり なし".
std::string spoken_run(const RunResult& result);

}  // namespace tavelorin
