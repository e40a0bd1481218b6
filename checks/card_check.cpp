/*
 * Computes the family-mode near-miss distances and verdicts and the business-mode decisions for
 * one card. check_card runs near_miss_distance and then family_verdict for each class 1..4.
 * business_decisions runs business_decision for each class, which first asks class_test whether
 * the typed length concerns the class and only then compares tails. The verdict words are
 * converted to CP932 once and kept for the life of the process.
 */
#include "checks/card_check.h"

#include "runtime/cp932.h"

namespace tavelorin {
namespace {

// The distance terms are int32 sums that a hand-edited number.dat can push past
// the limits; they are meant to wrap like the 32-bit machine arithmetic they
// describe, so the adds go through uint32_t (conversion back is modular).
std::int32_t wrap_add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t wrap_sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Negating INT32_MIN wraps back to INT32_MIN, so this can return a negative value.
std::int32_t wrap_abs(std::int32_t a) { return a < 0 ? wrap_sub(0, a) : a; }

// Indexed by prize class; slot 0 is unused and holds 0.
constexpr PerClass<std::int32_t> kNarrowMissLimit = {0, 250, 200, 100, 2};

// The terms of one class in their fixed order; the first one starts the minimum.
class Minimum {
 public:
  explicit Minimum(std::int32_t first) : value_(first) {}
  void offer(std::int32_t term) {
    // Strictly smaller only, so on a tie the earlier term in the fixed order keeps the minimum.
    if (term < value_) value_ = term;
  }
  std::int32_t value() const { return value_; }

 private:
  std::int32_t value_;
};

}  // namespace

bool card_in_range(std::int32_t value) { return value > 0 && value <= kLastCard; }

std::int32_t near_miss_distance(const WinNoTable& win_no, int prize_class, std::int32_t card) {
  const std::int32_t m = kPartsOfClass[prize_class];  // the circle the class compares on
  // Class 1 compares the whole card; the others its last digits.
  const std::int32_t n = prize_class == 1 ? card : card % m;
  const auto& w = win_no[prize_class];
  const std::int32_t lo = w[1];
  // The class's last slot, so class 2, with one slot, has lo equal to hi.
  const std::int32_t hi = w[kSlotsOfClass[prize_class]];
  // Worked example for class 4 with slots 1/50/70, card 123499, n = 99, M = 100: down = 99 + 100 -
  // 70 = 129 and up = 1 + 100 - 99 = 2, so the distance is 2.
  const std::int32_t down = wrap_sub(wrap_add(n, m), hi);  // n + M - Hi, wrapping below 0
  const std::int32_t up = wrap_sub(wrap_add(lo, m), n);    // Lo + M - n, wrapping above M - 1

  switch (prize_class) {
    case 1: {
      // Class 1 wraps across the whole card. For card 1 against a high number of 999999: down = 1
      // + 1000000 - 999999 = 2.
      Minimum d(wrap_abs(down));
      d.offer(wrap_abs(wrap_sub(n, lo)));
      d.offer(wrap_abs(wrap_sub(n, hi)));
      d.offer(wrap_abs(up));
      return d.value();
    }
    case 2: {
      Minimum d(down);
      // With one slot, |n - hi| would repeat |n - lo|, so it is not offered.
      d.offer(wrap_abs(wrap_sub(n, lo)));
      d.offer(up);
      return d.value();
    }
    case 3: {
      Minimum d(down);
      d.offer(wrap_abs(wrap_sub(n, lo)));
      d.offer(wrap_abs(wrap_sub(n, hi)));
      d.offer(up);
      return d.value();
    }
    // Any class number other than 1, 2 or 3 lands here.
    default: {  // class 4, with its middle number B in slot 2
      Minimum d(down);
      d.offer(wrap_abs(wrap_sub(n, lo)));
      d.offer(wrap_abs(wrap_sub(n, w[2])));
      d.offer(wrap_abs(wrap_sub(n, hi)));
      d.offer(up);
      return d.value();
    }
  }
}

std::int32_t narrow_miss_limit(int prize_class) { return kNarrowMissLimit[prize_class]; }

VerdictLook verdict_look(Verdict verdict) {
  constexpr std::uint32_t kWhite = 0xFFFFFF;
  switch (verdict) {
    case Verdict::kHit:
      return {.background = 0xFFFF00, .font = 0x800080};  // yellow, purple
    case Verdict::kClose:
      return {.background = kWhite, .font = 0xFF0000};  // red
    case Verdict::kMiss:
      break;
  }
  return {.background = kWhite, .font = 0x000000};
}

Verdict family_verdict(int prize_class, std::int32_t distance) {
  // Only distances above the limit are misses, so a wrapped negative distance is a narrow miss.
  if (distance == 0) return Verdict::kHit;
  if (distance > narrow_miss_limit(prize_class)) return Verdict::kMiss;
  return Verdict::kClose;
}

std::string_view hit_sound(int prize_class) { return prize_class == 1 ? "win2" : "win1"; }

FamilyCheck check_card(const WinNoTable& win_no, std::int32_t card) {
  FamilyCheck result;
  for (int k = 1; k <= kPrizeClasses; ++k) {
    result.distance[k] = near_miss_distance(win_no, k, card);
    result.verdict[k] = family_verdict(k, result.distance[k]);
  }
  return result;
}

ClassTest class_test(int length, int prize_class) {
  const int deciding = kDigitsOfClass[prize_class];
  // Lengths 0 and above the class's digits give kNone: with 3 digits typed, class 4 (2 digits) is
  // not tested.
  if (length < 1 || length > deciding) return ClassTest::kNone;
  return length == deciding ? ClassTest::kDeciding : ClassTest::kOpen;
}

bool tail_matches(const WinTailTable& win_tail, int prize_class, int length, std::int32_t typed) {
  for (int s = 1; s <= kSlotsOfClass[prize_class]; ++s) {
    // Tails keep the sign of the winning number, so a typed 7 never matches a tail of -7. A typed
    // 5 matches the tail 5 of the number 05.
    if (win_tail[prize_class][s][length] == typed) return true;
  }
  return false;
}

Decision business_decision(const WinTailTable& win_tail, int prize_class, int length,
                           std::int32_t typed) {
  const ClassTest test = class_test(length, prize_class);
  // Returns before the tail table is read for a length the class does not test.
  if (test == ClassTest::kNone) return Decision::kUntouched;
  if (!tail_matches(win_tail, prize_class, length, typed)) return Decision::kMiss;
  return test == ClassTest::kDeciding ? Decision::kHit : Decision::kUndecided;
}

PerClass<Decision> business_decisions(const WinTailTable& win_tail, int length,
                                      std::int32_t typed) {
  PerClass<Decision> result{};
  for (int k = 1; k <= kPrizeClasses; ++k)
    result[k] = business_decision(win_tail, k, length, typed);
  return result;
}

std::string reverse_cp932(std::string_view typed) {
  // Reverses single bytes, so it pays no attention to double-byte characters.
  return std::string(typed.rbegin(), typed.rend());
}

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

const std::string& verdict_text(const std::optional<Verdict>& verdict) {
  // Index 0 holds the empty text for no verdict. kHit, kMiss and kClose (0, 1, 2) map to 1, 2 and
  // 3 by the +1 below.
  static const std::array<std::string, 4> texts = {
      std::string(), cp932(verdict_word(Verdict::kHit)), cp932(verdict_word(Verdict::kMiss)),
      cp932(verdict_word(Verdict::kClose))};
  return verdict ? texts[static_cast<std::size_t>(*verdict) + 1] : texts[0];
}

std::string digits_message(int digits) {
  return std::to_string(digits) + cp932_constant<"ケタの数字を入力してください">();
}

std::string_view completion_sound(const PerClass<std::optional<Verdict>>& shown) {
  for (int k = 1; k <= kPrizeClasses; ++k) {
    // No sound at all while any class is still undecided, even if another class has been hit.
    if (!shown[k]) return {};
  }
  for (int k = 1; k <= kPrizeClasses; ++k) {
    // Any class that is not a miss gives "win1". Only four misses reach "loss".
    if (shown[k] != Verdict::kMiss) return "win1";
  }
  return "loss";
}

}  // namespace tavelorin
