/*
 * Checks a run of consecutive card numbers as family-mode checks, adds each card to the sitting,
 * and turns the run's winners into one sound and one spoken line. set_problem must accept the run
 * first, since check_set takes first and count as already in range; the SetResult of check_set
 * then feeds set_sound and spoken_set.
 */
#include "record/number_set.h"

#include "runtime/conversion.h"
#include "runtime/cp932.h"

namespace tavelorin {
namespace {

std::string six_digits(std::int32_t card) {
  const CardNumber number = six_digit_number(card);
  return {number.begin(), number.end()};
}

}  // namespace

std::string set_problem(std::int32_t first, std::int32_t count) {
  if (!card_in_range(first)) return digits_message(kDigitsOfClass[1]);
  if (count < 1 || count > kMaxSetCards) return cp932("枚数は1から1000までです");
  // Both within range here, so the sum cannot overflow.
  if (first + (count - 1) > kLastCard) return cp932(kPastTheLastCard);
  return {};
}

// Each card is checked against the drawing in force and then added to the record. A card counts
// for class k only on kHit, and one card can be listed under several classes. For first 123450 and
// count 10, the cards are 123450 to 123459.
SetResult check_set(std::int32_t first, std::int32_t count, Sitting& sitting, std::int64_t time) {
  SetResult result{.count = count, .winners = {}};
  const WinNoTable& win_no = sitting.drawing().win_no;
  for (std::int32_t card = first; card < first + count; ++card) {
    const FamilyCheck check = check_card(win_no, card);
    sitting.add_family(card, time);
    for (int k = 1; k <= kPrizeClasses; ++k) {
      if (check.verdict[k] == tavelorin::Verdict::kHit) result.winners[k].push_back(card);
    }
  }
  return result;
}

// Class 1 is looked at before the others, then 2 upward. The sound is that of the first class with
// a winner, and empty when no card won.
std::string_view set_sound(const SetResult& result) {
  if (!result.winners[1].empty()) return hit_sound(1);
  for (int k = 2; k <= kPrizeClasses; ++k) {
    if (!result.winners[k].empty()) return hit_sound(k);
  }
  return {};
}

// The text is built in UTF-8 and converted to CP932 once, at the end. Each class with winners adds
// its heading and its cards as six digits. A run without winners ends with the hit word and なし.
std::string spoken_set(const SetResult& result) {
  std::string text = "連番 " + int_to_str(result.count) + "枚";
  bool any = false;
  for (int k = 1; k <= kPrizeClasses; ++k) {
    if (result.winners[k].empty()) continue;
    any = true;
    text += "、";
    text += kClassHeadings[k];
    for (std::int32_t card : result.winners[k]) text += " " + six_digits(card);
  }
  if (!any) {
    text += "、";
    text += verdict_word(Verdict::kHit);
    text += " なし";
  }
  return cp932(text);
}

}  // namespace tavelorin
