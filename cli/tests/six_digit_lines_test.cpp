#include "cli/six_digit_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace tavelorin {
namespace {

using Visits = std::vector<std::tuple<std::int32_t, std::int32_t, std::size_t>>;

// What either decoder must give, by the plainest reading of the bytes.
Visits model(const std::string& bytes, std::size_t lines) {
  Visits visits;
  for (std::size_t i = 0; i < lines; ++i) {
    std::int32_t card = 0;
    bool usual = bytes[7 * i + 6] == '\n';
    for (std::size_t d = 0; d < 6; ++d) {
      const char c = bytes[7 * i + d];
      usual = usual && c >= '0' && c <= '9';
      card = card * 10 + (c - '0');
    }
    if (!usual || card == 0) break;
    visits.emplace_back(card, card % 10000, i);
  }
  return visits;
}

template <typename Decode>
Visits decoded(const std::string& bytes, std::size_t lines, Decode decode) {
  Visits visits;
  auto visit = [&](std::int32_t card, std::int32_t last_four, std::size_t index) {
    visits.emplace_back(card, last_four, index);
  };
  const std::size_t count = decode(bytes.data(), lines, visit);
  EXPECT_EQ(count, visits.size());
  return visits;
}

// Lines of six digits, of any count (four at a time and the rest), each
// byte of each place spoilt in turn by a byte that is nearly right (a
// neighbour of '0', '9' or LF, a digit for the LF and an LF for a digit, a CR,
// a byte with its top bit set), and
// 000000; the bytes past the lines are garbage, which must not count.
TEST(SixDigitLines, BothDecodersReadWhatThePlainReadingReads) {
  std::mt19937 random(7);
  const char spoilers[] = {'5', '\n', '/',    ':',    '\r',   '\t', '\x0B',
                           ' ', 'a',  '\x80', '\xB0', '\xFF', '\0'};
  const bool four_at_a_time = six_digit_lines::processor_has_avx2();
  if (!four_at_a_time) std::cout << "no AVX2 here: the plain decoder alone\n";
  for (std::size_t lines = 0; lines <= 13; ++lines) {
    for (std::size_t spoilt = 0; spoilt <= 7 * lines; ++spoilt) {  // 7 * lines: none
      for (int round = 0; round < 4; ++round) {
        std::string bytes;
        for (std::size_t i = 0; i < lines; ++i) {
          const auto card = std::uniform_int_distribution(0, 999999)(random);
          char line[8];
          std::snprintf(line, sizeof line, "%06d", round == 3 && i == spoilt / 7 ? 0 : card);
          bytes += std::string(line, 6) + "\n";
        }
        if (spoilt < 7 * lines && round < 3) {
          bytes[spoilt] = spoilers[random() % sizeof spoilers];
        }
        for (std::size_t room = 0; room < kSixDigitLinesRoom; ++room) {
          bytes += "0\n9"[random() % 3];
        }
        SCOPED_TRACE(testing::Message() << lines << " lines, byte " << spoilt << ": " << bytes);
        const Visits want = model(bytes, lines);
        EXPECT_EQ(decoded(bytes, lines,
                          [](const char* b, std::size_t n, auto& visit) {
                            return six_digit_lines::one_at_a_time(b, n, visit);
                          }),
                  want);
        if (four_at_a_time) {
          EXPECT_EQ(decoded(bytes, lines,
                            [](const char* b, std::size_t n, auto& visit) {
                              return six_digit_lines::four_at_a_time(b, n, visit);
                            }),
                    want);
        }
      }
    }
  }
}

}  // namespace
}  // namespace tavelorin
