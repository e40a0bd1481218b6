/*
 * Checks that parse_item sorts each line into one of three kinds: cards, given by a first card and
 * a count; a bad item, given by a message; or no item at all. It covers single cards, ranges
 * written "a-b" and sets written "a+n". A second test checks that the text of a bad item is echoed
 * back printable.
 */
#include "cli/item.h"

#include <gtest/gtest.h>

namespace tavelorin {
namespace {

constexpr auto kNone = Item::Kind::kNone;
constexpr auto kCards = Item::Kind::kCards;
constexpr auto kBad = Item::Kind::kBad;

// Message shared by cards outside 1..999999 and by fields longer than six bytes, such as "0123456"
// and " 123456".
constexpr const char* kSix = "6ケタの数字を入力してください";

// One input line and its expected item. A bad or empty item expects first and count to be 0. Only
// a bad item expects a non-empty message.
struct Case {
  const char* line;
  Item::Kind kind;
  std::int32_t first;
  std::int32_t count;
  const char* message;
};

TEST(Item, CardsRangesSetsAndWhatIsNone) {
  // Single cards may be preceded by blanks within six bytes, written in hex after '$' or carry a
  // '+'. Ranges include both ends, so 123450-123459 counts 10 cards. Sets "a+n" give n cards from
  // a, so 999990+10 ends at 999999 while +11 goes past it. Blank lines and lines starting with '#'
  // give no item.
  const Case cases[] = {
      // Cards, as the window's field reads them.
      {"123456", kCards, 123456, 1, ""},
      {"000001", kCards, 1, 1, ""},
      {"999999", kCards, 999999, 1, ""},
      {"1", kCards, 1, 1, ""},
      {" 12345", kCards, 12345, 1, ""},  // a blank before the digits
      {"    27", kCards, 27, 1, ""},
      {"$1E240", kCards, 123456, 1, ""},  // hexadecimal, either case
      {"$f423f", kCards, 999999, 1, ""},
      {"+12345", kCards, 12345, 1, ""},
      {"000000", kBad, 0, 0, kSix},
      {"0", kBad, 0, 0, kSix},
      {"-5", kBad, 0, 0, kSix},
      {"$F4240", kBad, 0, 0, kSix},  // 1000000
      {"1000000", kBad, 0, 0, kSix},
      {"0123456", kBad, 0, 0, kSix},  // the field takes six bytes
      {" 123456", kBad, 0, 0, kSix},
      {"12a4", kBad, 0, 0, "'12a4' は整数ではありません"},
      {"123456 ", kBad, 0, 0, "'123456 ' は整数ではありません"},
      {"\t123456", kBad, 0, 0, "'?123456' は整数ではありません"},  // control bytes shown as '?'
      {"１２３", kBad, 0, 0, "'１２３' は整数ではありません"},
      {"$", kBad, 0, 0, "'$' は整数ではありません"},
      // Ranges.
      {"123450-123459", kCards, 123450, 10, ""},
      {"999990-999999", kCards, 999990, 10, ""},
      {"5-5", kCards, 5, 1, ""},
      {"1-999999", kCards, 1, 999999, ""},
      {"$1E240-$1E249", kCards, 123456, 10, ""},
      {"123459-123450", kBad, 0, 0, "範囲の終わりが始まりより小さいです"},
      {"999990-1000000", kBad, 0, 0, "範囲が 999999 を超えます"},
      {"0-5", kBad, 0, 0, kSix},
      {"1-x", kBad, 0, 0, "'x' は整数ではありません"},
      {"1-", kBad, 0, 0, "'' は整数ではありません"},
      // Sets.
      {"123450+10", kCards, 123450, 10, ""},
      {"999999+1", kCards, 999999, 1, ""},
      {"999990+10", kCards, 999990, 10, ""},
      {"999990+11", kBad, 0, 0, "連番が999999を超えます"},
      {"1+999999", kCards, 1, 999999, ""},
      {"1+1000000", kBad, 0, 0, "連番が999999を超えます"},
      {"1+0", kBad, 0, 0, "枚数は 1 から 10000000 までです"},
      {"1+-3", kBad, 0, 0, "枚数は 1 から 10000000 までです"},
      {"1+10000001", kBad, 0, 0, "枚数は 1 から 10000000 までです"},
      {"1+ten", kBad, 0, 0, "'ten' は整数ではありません"},
      // No item.
      {"", kNone, 0, 0, ""},
      {"   ", kNone, 0, 0, ""},
      {" \t ", kNone, 0, 0, ""},
      {"# 連番の束", kNone, 0, 0, ""},
      {"#123456", kNone, 0, 0, ""},
  };
  // All four fields are compared on every case, so a bad item must also leave first and count at
  // zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Item item = parse_item(c.line);
    EXPECT_EQ(item.kind, c.kind);
    EXPECT_EQ(item.first, c.first);
    EXPECT_EQ(item.count, c.count);
    EXPECT_EQ(item.message, c.message);
  }
}

// A bad item's text is shown, never passed on as terminal controls or as
// bytes that are no UTF-8.
TEST(Item, TextOfABadItemIsShownPrintable) {
  // Each control byte becomes one '?', including ESC, DEL, NUL and the two-byte C1 CSI. Each byte
  // of a sequence that is not UTF-8 becomes one U+FFFD, so a cut-short pair gives two and a
  // surrogate gives three. Valid multibyte text is kept as it is.
  const std::pair<std::string, std::string> cases[] = {
      {"\x1b[2J", "?[2J"},
      {"a\x7f"
       "b",
       "a?b"},
      {"\xC2\x9B"
       "31m",
       "?31m"},  // C1 CSI
      {std::string("1\0"
                   "2",
                   3),
       "1?2"},
      {"\x82\xA0", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // CP932 あ: no UTF-8
      {"\xE3\x81", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // cut short
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong '/'
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"é€𝄞", "é€𝄞"},
  };
  // Each of these lines is non-numeric text, so every one must come back as a bad item.
  for (const auto& [text, shown] : cases) {
    const Item item = parse_item(text);
    EXPECT_EQ(item.kind, kBad);
    EXPECT_EQ(item.message, "'" + shown + "' は整数ではありません");
  }
}

}  // namespace
}  // namespace tavelorin
