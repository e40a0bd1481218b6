/*
 * Checks by table which texts str_to_int accepts and the value each gives. It checks that every
 * text it refuses throws ConversionError, with a message that quotes the text's bytes unchanged.
 * It also checks how int_to_str, right_align6 and trim treat bytes.
 */
#include "runtime/conversion.h"

#include <gtest/gtest.h>

#include <optional>

#include "runtime/cp932.h"
#include "runtime/errors.h"

namespace tavelorin {
namespace {

struct ConversionCase {
  const char* text;
  std::optional<std::int32_t> value;  // nullopt: the conversion must fail
};

TEST(StrToInt, AcceptsExactlyTheIntegerSyntax) {
  // Decimal takes any number of leading zeros and fails past the int32 range. After '$', up to 32
  // bits of hex are read as a two's-complement pattern, so $80000000 gives INT32_MIN and $FFFFFFFF
  // gives -1, while a ninth significant digit fails. Only spaces may lead, nothing may trail, and
  // a sign never joins '$'.
  const ConversionCase cases[] = {
      {"0", 0},
      {"123456", 123456},
      {"000123", 123},
      {"07", 7},
      {"  1234", 1234},
      {"+42", 42},
      {"-12345", -12345},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"-2147483648", INT32_MIN},
      {"-2147483649", std::nullopt},
      {"00000000002147483647", 2147483647},
      {"99999999999999999999", std::nullopt},
      {"$1E240", 123456},
      {"$1e240", 123456},
      {"$7FFFFFFF", INT32_MAX},
      {"$80000000", INT32_MIN},
      {"$FFFFFFFF", -1},
      {"$000FFFFFFFF", -1},
      {"$100000000", std::nullopt},
      {"  $10", 16},
      {"1234 ", std::nullopt},
      {"\t1234", std::nullopt},
      {"- 5", std::nullopt},
      {"+-5", std::nullopt},
      {"-$10", std::nullopt},
      {"$-10", std::nullopt},
      {"$G", std::nullopt},
      {"12a4", std::nullopt},
      {"1.0", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"$", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("text '") + c.text + "'");
    if (c.value) {
      EXPECT_EQ(str_to_int(c.text), *c.value);
    } else {
      EXPECT_THROW(str_to_int(c.text), ConversionError);
    }
  }
  // A full-width digit is a double-byte character, not a digit.
  EXPECT_THROW(str_to_int(cp932("１２")), ConversionError);
}

TEST(StrToInt, MessageQuotesTheWholeTextAsBytes) {
  // Texts that look like formats, and double-byte texts, must come back byte for byte inside the
  // quotes.
  const std::string texts[] = {"12a4", " 12 ", "", "%s%n%d", cp932("１２３")};
  for (const auto& text : texts) {
    try {
      str_to_int(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const ConversionError& error) {
      EXPECT_EQ(error.message(), "'" + text + "' " + cp932("は整数ではありません"));
    }
  }
}

TEST(TextHelpers, NumberToTextAlignAndTrim) {
  EXPECT_EQ(int_to_str(0), "0");
  EXPECT_EQ(int_to_str(-12345), "-12345");
  EXPECT_EQ(int_to_str(INT32_MIN), "-2147483648");

  EXPECT_EQ(right_align6(""), "      ");
  EXPECT_EQ(right_align6("12"), "    12");
  EXPECT_EQ(right_align6("123456"), "123456");
  EXPECT_EQ(right_align6("1234567"), "1234567");
  EXPECT_EQ(right_align6(cp932("等")), "    " + cp932("等"));  // two bytes, two places

  // The explicit length of 10 keeps the leading NUL byte, which trim must cut like any other byte
  // at or below 0x20.
  EXPECT_EQ(trim(std::string("\x00\t 12 3\r\n ", 10)), "12 3");
  EXPECT_EQ(trim(" \x1f\x20"), "");
  EXPECT_EQ(trim(cp932(" 等 ")), cp932("等"));  // bytes above 0x20 are never cut
  EXPECT_EQ(trim("\x7f"
                 "1"),
            "\x7f"
            "1");
}

}  // namespace
}  // namespace tavelorin
