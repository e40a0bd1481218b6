#pragma once
// The arithmetic of checking one card, free of any window: the family-mode
// near-miss distances and verdicts, and the business-mode decisions that the
// digits typed so far (ones place first) allow. The handlers btnGoClick and
// edtNumChange call these and write the labels.
//
// Per-class results come in PerClass arrays indexed by prize class 1..4, like
// WinNo; index 0 is unused.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "numbers/numbers.h"

namespace tavelorin {

template <typename T>
using PerClass = std::array<T, kPrizeClasses + 1>;

// ---- Cards, classes and their words ---------------------------------------

// A card's number has six digits: the cards are 1..kLastCard, and a record tells
// apart the kSixDigitNumbers numbers 000000..999999.
inline constexpr std::int32_t kLastCard = 999999;
inline constexpr std::int32_t kSixDigitNumbers = kLastCard + 1;

// How many values the part of a card that a class compares takes: 10 to the power
// of the class's digit count, 1000000 for class 1 (the whole card), then 100000,
// 10000 and 100. A class compares the card's number modulo this.
inline constexpr PerClass<std::int32_t> kPartsOfClass = [] {
  PerClass<std::int32_t> parts{};
  for (int k = 1; k <= kPrizeClasses; ++k) {
    parts[k] = 1;
    for (int d = 0; d < kDigitsOfClass[k]; ++d) parts[k] *= 10;
  }
  return parts;
}();

// The prize classes as the main window's headings write them (UTF-8), by class 1..4;
// so the record window's totals and what a screen reader hears.
inline constexpr std::string_view kClassHeadings[] = {"", "１等", "２等", "３等", "４等"};
// The prize classes as the registration dialog, the record's table, its CSV and
// tavelorin-check write them (UTF-8), by class 1..4.
inline constexpr std::string_view kClassNames[] = {"", "1等", "2等", "3等", "4等"};

// What follows a near-miss distance on the screen (UTF-8): "13番違い".
inline constexpr std::string_view kDistanceUnit = "番違い";

// The message for an entry that is not a number of `digits` digits, in CP932:
// "6ケタの数字を入力してください" for 6. A card out of range gets it with 6; each
// registration field with its class's count of digits.
std::string digits_message(int digits);

// ---- Family mode ----------------------------------------------------------

// A card number must have six digits at most and be positive: 1..kLastCard.
bool card_in_range(std::int32_t value);

// Near-miss distance of a card N (1..999999) in one prize class: the smallest of
// the class's terms, taken in their fixed order (a later term wins only when
// strictly smaller). Computed in 32 bits with two's-complement wrap-around, so
// hand-edited winning numbers near the int32 limits give a defined, possibly
// negative, distance; |INT32_MIN| stays INT32_MIN.
std::int32_t near_miss_distance(const WinNoTable& win_no, int prize_class, std::int32_t card);

// One byte, so that a record of many cards stays small.
enum class Verdict : std::uint8_t { kHit, kMiss, kClose };

// あたり, はずれ or おしい (UTF-8); empty for an undecided class.
std::string_view verdict_word(const std::optional<Verdict>& verdict);
// The same in CP932, as a verdict label shows it; converted once.
const std::string& verdict_text(const std::optional<Verdict>& verdict);

// How a verdict looks wherever it is shown, as 0xRRGGBB: a hit yellow with
// purple letters, a narrow miss red letters on white, a miss black on white.
struct VerdictLook {
  std::uint32_t background;
  std::uint32_t font;
};
VerdictLook verdict_look(Verdict verdict);

// Largest distance that still counts as a narrow miss: 250, 200, 100, 2.
std::int32_t narrow_miss_limit(int prize_class);

// 0 is a hit, above the class's limit a miss, anything else (negatives too) a
// narrow miss.
Verdict family_verdict(int prize_class, std::int32_t distance);

// Sound requested when a class is hit: "win2" for class 1, "win1" otherwise.
std::string_view hit_sound(int prize_class);

struct FamilyCheck {
  PerClass<std::int32_t> distance{};
  PerClass<Verdict> verdict{};
};

// Distances and verdicts of all four classes for a card already known to be in
// range.
FamilyCheck check_card(const WinNoTable& win_no, std::int32_t card);

// ---- Business mode --------------------------------------------------------

// How the row for `length` typed digits treats a class: not at all (past its
// deciding length), open (fewer digits than it compares) or deciding (exactly
// as many digits as it compares: 6, 5, 4, 2).
enum class ClassTest { kNone, kOpen, kDeciding };
ClassTest class_test(int length, int prize_class);

// Whether the typed tail P equals WinTail[k][s][length] for some slot s of the
// class. length must be 1..6.
bool tail_matches(const WinTailTable& win_tail, int prize_class, int length, std::int32_t typed);

// What one run of the business-mode check does to a class's verdict label.
enum class Decision {
  kUntouched,  // row `length` does not test the class; the label keeps its text
  kUndecided,  // open and matching so far: the label text becomes empty
  kHit,
  kMiss,
};
Decision business_decision(const WinTailTable& win_tail, int prize_class, int length,
                           std::int32_t typed);
PerClass<Decision> business_decisions(const WinTailTable& win_tail, int length, std::int32_t typed);

// The typed text shown in normal order: CP932 bytes reversed one by one, so a
// double-byte character ends up as two swapped bytes (and no longer converts).
std::string reverse_cp932(std::string_view typed);

// Sound after a business-mode run, from the verdicts the four labels show:
// "" (none) while any class is undecided, "loss" when all four missed, "win1"
// otherwise.
std::string_view completion_sound(const PerClass<std::optional<Verdict>>& shown);

}  // namespace tavelorin
