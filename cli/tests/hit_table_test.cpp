#include "cli/hit_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "checks/card_check.h"
#include "cli/hit_rows.h"

namespace tavelorin {
namespace {

// The eight number lines of number.dat in the order of the registration fields.
using Draw = std::array<const char*, kWinningNumbers>;

WinningNumbers parsed(const Draw& draw) {
  WinningNumbers numbers;
  for (int i = 0; i < kWinningNumbers; ++i) numbers.NumberLines[kNumberPlaces[i].line] = draw[i];
  numbers.ParseNumbers();
  return numbers;
}

const Draw kDraws[] = {
    {"123456", "654321", "12345", "1234", "4321", "07", "27", "43"},
    {"999999", "000001", "99999", "9999", "0000", "99", "00", "01"},  // hits at the ends
    {"123456", "123456", "23456", "3456", "3456", "56", "56", "56"},  // one card hits all
    // Hand-edited files: numbers outside their digits, negative, at the int32
    // limits, where the wrapping terms can be 0 for some card.
    {"1123456", "-5", "100007", "-9990", "10005", "-95", "107", "$7FFFFFFF"},
    {"$80000000", "$7FFFFFFF", "-2147483648", "2147483647", "-1", "2147483647", "0", "-100"},
    {"0", "2000000", "200000", "20000", "-10000", "200", "-100", "100"},
};

std::string name(const Draw& draw) {
  std::string text;
  for (const char* number : draw) text += std::string(number) + " ";
  return text;
}

unsigned full_check_hits(const WinNoTable& win_no, std::int32_t card) {
  const FamilyCheck check = check_card(win_no, card);
  unsigned hits = 0;
  for (int k = 1; k <= kPrizeClasses; ++k) {
    if (check.verdict[k] == Verdict::kHit) hits |= 1u << (k - 1);
  }
  return hits;
}

// Every card 1..999999: the hits decided from the table are the classes whose
// full check says あたり.
TEST(HitTable, AgreesWithTheFullCheckOnEveryCard) {
  for (const Draw& draw : kDraws) {
    SCOPED_TRACE(name(draw));
    const WinningNumbers numbers = parsed(draw);
    const HitTable table(numbers.WinNo);
    int mismatches = 0;
    for (std::int32_t card = 1; card <= 999999 && mismatches < 5; ++card) {
      const unsigned expected = full_check_hits(numbers.WinNo, card);
      if (table.hits(card) != expected) {
        ADD_FAILURE() << "card " << card << ": table " << int{table.hits(card)} << ", check "
                      << expected;
        ++mismatches;
      }
    }
  }
}

// Every hit card has a slot of its own: the first time it is no duplicate,
// the second time it names its first; other cards are never remembered.
TEST(HitRows, EachHitCardRemembersItsFirstRow) {
  for (const Draw& draw : kDraws) {
    SCOPED_TRACE(name(draw));
    const WinningNumbers numbers = parsed(draw);
    HitRows rows(numbers.WinNo);
    std::vector<std::int32_t> hit_cards;
    for (std::int32_t card = 1; card <= 999999; ++card) {
      if (full_check_hits(numbers.WinNo, card) != 0) {
        hit_cards.push_back(card);
      } else if (card % 997 == 0) {
        EXPECT_EQ(rows.first_order(card, 1), 0u) << card;
        EXPECT_EQ(rows.first_order(card, 2), 0u) << card;
      }
    }
    for (std::size_t i = 0; i < hit_cards.size(); ++i) {
      ASSERT_EQ(rows.first_order(hit_cards[i], i + 1), 0u) << hit_cards[i];
    }
    for (std::size_t i = 0; i < hit_cards.size(); ++i) {
      ASSERT_EQ(rows.first_order(hit_cards[i], 1000000), i + 1) << hit_cards[i];
    }
  }
}

// Cards worked out by hand from the near-miss distance (checks/card_check.h): the
// table is no copy of itself.
TEST(HitTable, HitsOfAPlainDraw) {
  const HitTable table(
      parsed({"123456", "654321", "12345", "1234", "4321", "07", "27", "43"}).WinNo);
  const std::pair<std::int32_t, unsigned> cases[] = {
      {123456, 0b0001}, {654321, 0b0101}, {12345, 0b0010},  {912345, 0b0010}, {1234, 0b0100},
      {994321, 0b0100}, {107, 0b1000},    {999927, 0b1000}, {1243, 0b1000},   {123457, 0},
      {12346, 0},       {1, 0},           {999999, 0},
  };
  for (const auto& [card, hits] : cases) EXPECT_EQ(table.hits(card), hits) << card;
}

}  // namespace
}  // namespace tavelorin
