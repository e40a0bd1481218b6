#include "runtime/cp932.h"

#include <gtest/gtest.h>

namespace tavelorin {
namespace {

TEST(Cp932, ConvertsBothWaysWithDoubleByteCharactersCountingTwo) {
  const struct {
    const char* utf8;
    std::string bytes;
  } cases[] = {
      {"[1等]", "\x5B\x31\x93\x99\x5D"},
      {"ﾌｧｲﾙ", "\xCC\xA7\xB2\xD9"},  // half-width katakana:
                                     // one byte each
      {"あたり", "\x82\xA0\x82\xBD\x82\xE8"},
      {"123456", "123456"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(cp932_from_utf8(c.utf8), c.bytes);
    EXPECT_EQ(utf8_from_cp932(c.bytes), c.utf8);
    EXPECT_EQ(cp932_length(c.utf8), c.bytes.size());
  }
}

// Held once per text: the same object at every use, and each text its own.
TEST(Cp932, ConstantIsConvertedOncePerText) {
  const std::string& hit = cp932_constant<"あたり">();
  EXPECT_EQ(hit, "\x82\xA0\x82\xBD\x82\xE8");
  EXPECT_EQ(&cp932_constant<"あたり">(), &hit);
  EXPECT_EQ(cp932_constant<"[1等]">(), "\x5B\x31\x93\x99\x5D");
}

TEST(Cp932, BadInputIsShownNotDropped) {
  const struct {
    std::string cp932;
    const char* utf8;
  } to_utf8[] = {
      {"1\x82", "1\uFFFD"},                    // lead byte cut off by the end
      {"\x82 2", "\uFFFD 2"},                  // lead byte before a byte that is no trail
      {"\x80\xA0\xFD", "\uFFFD\uFFFD\uFFFD"},  // bytes that start no character
  };
  for (const auto& c : to_utf8) EXPECT_EQ(utf8_from_cp932(c.cp932), c.utf8);

  const struct {
    std::string utf8;
    std::string cp932;
  } to_cp932[] = {
      {"a\U0001F600b", "a?b"},  // no such character in CP932
      {"a\xFF"
       "b",
       "a?b"},               // not UTF-8
      {"a\xE3\x81", "a??"},  // UTF-8 cut off by the end
  };
  for (const auto& c : to_cp932) EXPECT_EQ(cp932_from_utf8(c.utf8), c.cp932);
}

}  // namespace
}  // namespace tavelorin
