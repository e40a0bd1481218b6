#include "checks/card_check.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/cp932.h"

namespace tavelorin {

// Readable failure output; gtest finds it next to the enum.
void PrintTo(Verdict v, std::ostream* os) {
  *os << (v == Verdict::kHit ? "hit" : v == Verdict::kMiss ? "miss" : "close");
}

namespace {

constexpr std::int32_t kMin = INT32_MIN;
constexpr std::int32_t kMax = INT32_MAX;

// Winning numbers already in ascending order per class, with their tails filled
// the way the table is built from number.dat (remainder with the number's sign).
struct Draw {
  std::array<std::int32_t, 2> class1;
  std::int32_t class2;
  std::array<std::int32_t, 2> class3;
  std::array<std::int32_t, 3> class4;
};

WinningNumbers make_numbers(const Draw& d) {
  WinningNumbers w;
  w.WinNo[1] = {0, d.class1[0], d.class1[1], 0};
  w.WinNo[2] = {0, d.class2, 0, 0};
  w.WinNo[3] = {0, d.class3[0], d.class3[1], 0};
  w.WinNo[4] = {0, d.class4[0], d.class4[1], d.class4[2]};
  for (int k = 1; k <= kPrizeClasses; ++k) {
    for (int s = 1; s <= kSlotsOfClass[k]; ++s) {
      std::int32_t divisor = 1;
      for (int len = 1; len <= kDigitsOfClass[k]; ++len) {
        divisor *= 10;
        w.WinTail[k][s][len] = w.WinNo[k][s] % divisor;
      }
    }
  }
  return w;
}

// Ordinary draw whose numbers leave every class's limit reachable by some card.
const Draw kPlain = {{100000, 500000}, 12345, {50, 9000}, {1, 50, 70}};

struct DistanceCase {
  const char* what;
  Draw draw;
  int prize_class;
  std::int32_t card;
  std::int32_t distance;
  Verdict verdict;
};

void expect_distances(const std::vector<DistanceCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const WinningNumbers w = make_numbers(c.draw);
    const std::int32_t d = near_miss_distance(w.WinNo, c.prize_class, c.card);
    EXPECT_EQ(d, c.distance);
    EXPECT_EQ(family_verdict(c.prize_class, d), c.verdict);
    // The whole-card check agrees with the single class.
    const FamilyCheck all = check_card(w.WinNo, c.card);
    EXPECT_EQ(all.distance[c.prize_class], c.distance);
    EXPECT_EQ(all.verdict[c.prize_class], c.verdict);
  }
}

TEST(FamilyCheck, DistancesLimitsAndHits) {
  const Draw class1_wrap = {{123456, 999999}, 12345, {50, 9000}, {1, 50, 70}};
  const Draw class2_wrap = {{100000, 500000}, 99900, {50, 9000}, {1, 50, 70}};
  expect_distances({
      // Down past 0 to 999999.
      {"000001 vs 123456/999999", class1_wrap, 1, 1, 2, Verdict::kClose},
      {"class 4 ..99 vs 01/50/70", kPlain, 4, 123499, 2, Verdict::kClose},
      {"class 4 ..97 vs 01/50/70", kPlain, 4, 97, 4, Verdict::kMiss},
      {"class 1 limit (down wrap)", class1_wrap, 1, 249, 250, Verdict::kClose},
      {"class 1 limit+1", class1_wrap, 1, 250, 251, Verdict::kMiss},
      {"class 1 limit (direct)", kPlain, 1, 100250, 250, Verdict::kClose},
      {"class 1 limit+1 (direct)", kPlain, 1, 99749, 251, Verdict::kMiss},
      {"class 2 limit (direct)", kPlain, 2, 912545, 200, Verdict::kClose},
      {"class 2 limit+1 (direct)", kPlain, 2, 12546, 201, Verdict::kMiss},
      {"class 2 limit (down wrap)", class2_wrap, 2, 100, 200, Verdict::kClose},
      {"class 2 limit+1 (down wrap)", class2_wrap, 2, 300101, 201, Verdict::kMiss},
      {"class 3 limit (up wrap)", kPlain, 3, 9950, 100, Verdict::kClose},
      {"class 3 limit+1 (up wrap)", kPlain, 3, 549949, 101, Verdict::kMiss},
      {"class 3 limit (direct)", kPlain, 3, 9100, 100, Verdict::kClose},
      {"class 4 limit (middle number)", kPlain, 4, 52, 2, Verdict::kClose},
      {"class 4 limit+1 (middle number)", kPlain, 4, 53, 3, Verdict::kMiss},
      {"class 1 hit, second slot", kPlain, 1, 500000, 0, Verdict::kHit},
      {"class 2 hit on last five digits", kPlain, 2, 712345, 0, Verdict::kHit},
      {"class 3 hit, first slot", kPlain, 3, 880050, 0, Verdict::kHit},
      {"class 4 hit, last slot", kPlain, 4, 654370, 0, Verdict::kHit},
  });
}

// Hand-edited number.dat ("$7FFFFFFF", "$80000000", negatives). Every expected
// value is the 32-bit two's-complement result; arithmetic in 64 bits would give
// the value in the comment instead.
TEST(FamilyCheck, ExtremeNumbersWrapIn32Bits) {
  expect_distances({
      // |1+1000000+2^31| wraps to 2146483647 (64-bit min: 2146483649).
      {"class 1 both INT32_MIN",
       {{kMin, kMin}, 0, {0, 0}, {0, 0, 0}},
       1,
       1,
       2146483647,
       Verdict::kMiss},
      // n+M-Hi is exactly 2^31, whose absolute value wraps to INT32_MIN: a
      // negative distance, so a narrow miss (64-bit: 2145483648, a miss).
      {"class 1 |INT32_MIN|",
       {{-2146483647, -2146483647}, 0, {0, 0}, {0, 0, 0}},
       1,
       1,
       kMin,
       Verdict::kClose},
      // n=0: |0-INT32_MIN| = INT32_MIN beats the wrapped -2147383648 terms
      // (64-bit: -2147383648).
      {"class 2 INT32_MIN", {{0, 0}, kMin, {0, 0}, {0, 0, 0}}, 2, 100000, kMin, Verdict::kClose},
      // W+M-n = 2^31 wraps to INT32_MIN (64-bit: n+M-W = -2147283648).
      {"class 2 INT32_MAX", {{0, 0}, kMax, {0, 0}, {0, 0, 0}}, 2, 999999, kMin, Verdict::kClose},
      // Lo+M-n = 2147493646 wraps to -2147473650 (64-bit: -2147473646).
      {"class 3 both INT32_MAX",
       {{0, 0}, 0, {kMax, kMax}, {0, 0, 0}},
       3,
       1,
       -2147473650,
       Verdict::kClose},
      // No wrap, but a negative tail term: Lo+M-n = -5+100-99.
      {"class 4 negative", {{0, 0}, 0, {0, 0}, {-5, 3, 10}}, 4, 99, -4, Verdict::kClose},
      {"class 4 $7FFFFFFF",
       {{0, 0}, 0, {0, 0}, {1, 50, kMax}},
       4,
       99,
       -2147483448,
       Verdict::kClose},
  });
}

TEST(FamilyCheck, RangeAndSounds) {
  struct {
    std::int32_t value;
    bool in_range;
  } const cases[] = {{kMin, false},  {-1, false},      {0, false},   {1, true},
                     {999999, true}, {1000000, false}, {kMax, false}};
  for (const auto& c : cases) EXPECT_EQ(card_in_range(c.value), c.in_range) << c.value;

  EXPECT_EQ(hit_sound(1), "win2");
  for (int k = 2; k <= 4; ++k) EXPECT_EQ(hit_sound(k), "win1");
  EXPECT_EQ(narrow_miss_limit(1), 250);
  EXPECT_EQ(narrow_miss_limit(4), 2);
}

// The card field's message, and the registration fields' for 5, 4 and 2 digits.
TEST(FamilyCheck, DigitsMessages) {
  EXPECT_EQ(digits_message(6), cp932("6ケタの数字を入力してください"));
  EXPECT_EQ(digits_message(2), cp932("2ケタの数字を入力してください"));
}

// ---- Business mode ----

TEST(BusinessCheck, RowsOfTheTable) {
  // Per length: class 1..4 as '-' not tested, 'o' open, 'D' deciding.
  const char* const rows[] = {"----", "oooo", "oooD", "ooo-", "ooD-", "oD--", "D---"};
  for (int len = 0; len <= 6; ++len) {
    for (int k = 1; k <= 4; ++k) {
      const char code = class_test(len, k) == ClassTest::kNone   ? '-'
                        : class_test(len, k) == ClassTest::kOpen ? 'o'
                                                                 : 'D';
      EXPECT_EQ(code, rows[len][k - 1]) << "length " << len << " class " << k;
    }
  }
}

char code_of(Decision d) {
  switch (d) {
    case Decision::kUntouched:
      return '-';
    case Decision::kUndecided:
      return 'o';
    case Decision::kHit:
      return 'H';
    case Decision::kMiss:
      return 'M';
  }
  return '?';
}

struct TypingCase {
  const char* what;
  Draw draw;
  std::string typed;              // digits in typing order, ones place first
  std::vector<std::string> rows;  // decisions of classes 1..4 after each digit
};

TEST(BusinessCheck, DecisionsWhileTyping) {
  const std::vector<TypingCase> cases = {
      {"worked example: class 4 ends 07/27/43, card 000027",
       {{111111, 222222}, 33333, {4444, 5555}, {7, 27, 43}},
       "720000",
       {"MMMo", "MMMH", "MMM-", "MMM-", "MM--", "M---"}},
      {"class 1 hit, the others miss on their last digit",
       {{123456, 654321}, 99999, {8888, 9999}, {0, 11, 22}},
       "654321",
       {"oMMM", "oMMM", "oMM-", "oMM-", "oM--", "H---"}},
      {"later slots match; class 1 fails only on its sixth digit",
       {{1, 312005}, 12005, {5, 2005}, {3, 5, 55}},
       "500210",
       {"oooo", "oooH", "ooo-", "ooH-", "oH--", "M---"}},
      // The display 05 reads as 5, which is the tail of 05.
      {"leading zero", {{0, 0}, 0, {0, 0}, {5, 50, 60}}, "50", {"MMMo", "MMMH"}},
      // A negative winning number has negative tails; a typed 7 never equals -7.
      {"negative tail", {{0, 0}, 0, {0, 0}, {-7, 40, 60}}, "7", {"MMMM"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const WinningNumbers w = make_numbers(c.draw);
    ASSERT_EQ(c.rows.size(), c.typed.size());
    for (std::size_t len = 1; len <= c.typed.size(); ++len) {
      const std::string display = reverse_cp932(c.typed.substr(0, len));
      const std::int32_t typed = std::stoi(display);
      const PerClass<Decision> got = business_decisions(w.WinTail, static_cast<int>(len), typed);
      std::string codes;
      for (int k = 1; k <= 4; ++k) codes += code_of(got[k]);
      EXPECT_EQ(codes, c.rows[len - 1]) << "after " << display;
    }
  }
}

TEST(BusinessCheck, ReversalIsByBytes) {
  EXPECT_EQ(reverse_cp932("654321"), "123456");
  EXPECT_EQ(reverse_cp932(""), "");
  // Full-width 1 is 0x82 0x50 in CP932; its two bytes swap places.
  EXPECT_EQ(reverse_cp932("7\x82\x50"),
            "\x50\x82"
            "7");
}

TEST(BusinessCheck, CompletionSound) {
  const std::optional<Verdict> open, miss = Verdict::kMiss, hit = Verdict::kHit;
  struct {
    PerClass<std::optional<Verdict>> shown;
    std::string_view sound;
  } const cases[] = {
      {{open, open, miss, miss, miss}, ""},    {{open, miss, miss, miss, open}, ""},
      {{open, miss, open, hit, miss}, ""},     {{open, miss, miss, miss, miss}, "loss"},
      {{open, miss, miss, miss, hit}, "win1"}, {{open, hit, miss, miss, miss}, "win1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(completion_sound(c.shown), c.sound)
        << c.shown[1].has_value() << c.shown[2].has_value() << c.shown[3].has_value()
        << c.shown[4].has_value();
  }
}

// The sounds of the worked example, with the labels updated as the window does.
TEST(BusinessCheck, WorkedExampleSounds) {
  const WinningNumbers w = make_numbers({{111111, 222222}, 33333, {4444, 5555}, {7, 27, 43}});
  PerClass<std::optional<Verdict>> labels{};
  const std::string typed = "720000";
  const std::string_view sounds[] = {"", "win1", "win1", "win1", "win1", "win1"};
  for (std::size_t len = 1; len <= typed.size(); ++len) {
    const std::int32_t p = std::stoi(reverse_cp932(typed.substr(0, len)));
    const PerClass<Decision> got = business_decisions(w.WinTail, static_cast<int>(len), p);
    for (int k = 1; k <= 4; ++k) {
      if (got[k] == Decision::kUndecided) labels[k].reset();
      if (got[k] == Decision::kHit) labels[k] = Verdict::kHit;
      if (got[k] == Decision::kMiss) labels[k] = Verdict::kMiss;
    }
    EXPECT_EQ(completion_sound(labels), sounds[len - 1]) << "length " << len;
  }
}

}  // namespace
}  // namespace tavelorin
