// 連番 sets: their bounds, the cards they add, their one sound and sentence.
#include "record/number_set.h"

#include <gtest/gtest.h>

#include "runtime/cp932.h"

namespace {

using tavelorin::check_set;
using tavelorin::set_problem;
using tavelorin::Sitting;

// Class 1: 123456, 999999; class 2: 23500; class 3: 0100, 3456; class 4: 07, 27, 43.
Sitting sitting_of_drawing() {
  Sitting sitting;
  sitting.set_drawing(
      tavelorin::parse_drawing({"123456", "999999", "23500", "0100", "3456", "07", "27", "43"}));
  return sitting;
}

// Each case is a first card and a count, and an empty problem string means accepted. 999000 with
// 1000 ends exactly on 999999, while 999001 with 1000 would reach 1000000. The last case expects
// the count message even though 999999 plus 2147483647 overflows a 32-bit int.
TEST(NumberSet, Bounds) {
  const std::string card = tavelorin::cp932("6ケタの数字を入力してください");
  const std::string count = tavelorin::cp932("枚数は1から1000までです");
  const std::string past = tavelorin::cp932("連番が999999を超えます");
  struct Case {
    std::int32_t first, count;
    const std::string* problem;  // nullptr: accepted
  };
  const Case cases[] = {
      {1, 1, nullptr},
      {1, 1000, nullptr},
      {999000, 1000, nullptr},
      {999999, 1, nullptr},
      {999001, 1000, &past},
      {999999, 2, &past},
      {0, 10, &card},
      {-5, 10, &card},
      {1000000, 1, &card},
      {1, 0, &count},
      {1, 1001, &count},
      {1, -1, &count},
      {999999, 2147483647, &count},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " x " << c.count);
    EXPECT_EQ(set_problem(c.first, c.count), c.problem == nullptr ? "" : *c.problem);
  }
}

TEST(NumberSet, EachCardIsRecordedAndTheWinnersListedByClass) {
  Sitting sitting = sitting_of_drawing();
  sitting.add_family(123427, 0);  // checked before
  // Checks 123420 through 123459 after the one earlier card, so the set's cards are entries 1 to
  // 40. Entry 8 is 123420 + 7 = 123427, which repeats order 1.
  const auto result = check_set(123420, 40, sitting, 0);

  ASSERT_EQ(sitting.size(), 41u);
  EXPECT_EQ(sitting.entry(1).number, tavelorin::six_digit_number(123420));
  EXPECT_EQ(sitting.entry(40).number, tavelorin::six_digit_number(123459));
  EXPECT_EQ(sitting.entry(8).duplicate_of, 1u);  // 123427 again
  // 123456 hits class 1 and class 3 (3456); 123427 and 123443 class 4.
  EXPECT_EQ(result.winners[1], std::vector<std::int32_t>{123456});
  EXPECT_TRUE(result.winners[2].empty());
  EXPECT_EQ(result.winners[3], std::vector<std::int32_t>{123456});
  EXPECT_EQ(result.winners[4], (std::vector<std::int32_t>{123427, 123443}));
  // A class-1 hit gives win2. The next test shows that a lower-class hit alone gives win1 and no
  // hit gives an empty name.
  EXPECT_EQ(tavelorin::set_sound(result), "win2");
  EXPECT_EQ(tavelorin::spoken_set(result),
            tavelorin::cp932("連番 40枚、１等 123456、３等 123456、４等 123427 123443"));
}

TEST(NumberSet, SoundAndSentenceWithoutAClassOneHit) {
  Sitting sitting = sitting_of_drawing();
  // Cards 5, 6 and 7: 000007 ends in the class-4 number 07.
  const auto fourth = check_set(5, 3, sitting, 0);  // 000007 hits class 4
  EXPECT_EQ(tavelorin::set_sound(fourth), "win1");
  // Cards 10 to 19 end in no winning number of any class.
  const auto none = check_set(10, 10, sitting, 0);
  EXPECT_EQ(tavelorin::set_sound(none), "");
  EXPECT_EQ(tavelorin::spoken_set(none), tavelorin::cp932("連番 10枚、あたり なし"));
}

}  // namespace
