#include "cli/text_format.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <string_view>

namespace tavelorin {
namespace {

constexpr std::size_t kDistancePlaces = 6;

// A fixed text copied as a whole block of kBytes, of which the first `size`
// count: one copy of known length, which the compiler makes a few moves.
struct Piece {
  static constexpr std::size_t kBytes = 32;
  std::array<char, kBytes> bytes{};
  std::size_t size = 0;
};

char* put(char* at, const Piece& piece) {
  std::memcpy(at, piece.bytes.data(), Piece::kBytes);
  return at + piece.size;
}

// The head of each class's column before its distance, by class and verdict:
// "  1等 おしい ".
struct ColumnHeads {
  PerClass<std::array<Piece, 3>> heads;

  ColumnHeads() {
    for (int k = 1; k <= kPrizeClasses; ++k) {
      for (const Verdict verdict : {Verdict::kHit, Verdict::kMiss, Verdict::kClose}) {
        const std::string text =
            "  " + std::string(kClassNames[k]) + " " + std::string(verdict_word(verdict)) + " ";
        Piece& piece = heads[k][static_cast<std::size_t>(verdict)];
        text.copy(piece.bytes.data(), text.size());
        piece.size = text.size();
      }
    }
  }
};

const ColumnHeads& column_heads() {
  static const ColumnHeads heads;
  return heads;
}

// `value` right-aligned in `width` places, or as wide as it needs.
template <typename Integer>
char* put_integer(char* at, Integer value, std::size_t width) {
  char* const end = std::to_chars(at, at + 24, value).ptr;
  const auto length = static_cast<std::size_t>(end - at);
  if (length >= width) return end;
  std::memmove(at + width - length, at, length);
  std::memset(at, ' ', width - length);
  return at + width;
}

char* put_distance(char* at, std::int32_t distance) {
  // Distances beyond six places, or negative, come only from hand-edited files.
  if (distance >= 0 && distance <= kLastCard) [[likely]]
    return put_six_places(at, static_cast<std::uint32_t>(distance));
  return put_integer(at, distance, kDistancePlaces);
}

template <typename Integer>
void append_integer(std::string& out, Integer value) {
  char digits[24];
  out.append(digits, put_integer(digits, value, 0));
}

}  // namespace

namespace {

// The eight digits of `value` (0..99999999), leading zeros too, first digit in
// the lowest byte, without a table or a loop: the two halves of four digits in
// the two 32-bit lanes of a word, then each lane's pairs in its 16-bit lanes,
// then each pair's digits in its bytes (divisions by 100 and by 10 made
// multiplications, exact for these ranges).
std::uint64_t eight_digits(std::uint32_t value) {
  static_assert(std::endian::native == std::endian::little);
  std::uint64_t x = value / 10000 | std::uint64_t{value % 10000} << 32;
  const std::uint64_t hundreds = ((x * 5243) >> 19) & 0x0000007F0000007F;
  x = hundreds | (x - 100 * hundreds) << 16;
  const std::uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000F;
  x = tens | (x - 10 * tens) << 8;
  return x | 0x3030303030303030;
}

// The six digits of `value` (0..999999), leading zeros too, first digit in the
// lowest byte.
std::uint64_t six_digits(std::uint32_t value) { return eight_digits(value) >> 16; }

// `value` (1..99999999) without leading zeros, written as eight bytes; returns
// its end.
char* put_up_to_eight_digits(char* at, std::uint32_t value) {
  const std::uint64_t digits = eight_digits(value);
  const int leading = std::countr_zero(digits ^ 0x3030303030303030) / 8;
  const std::uint64_t shown = digits >> (8 * leading);
  std::memcpy(at, &shown, 8);
  return at + 8 - leading;
}

}  // namespace

char* put_six_digits(char* at, std::uint32_t value) {
  const std::uint64_t digits = six_digits(value);
  std::memcpy(at, &digits, 6);
  return at + 6;
}

char* put_six_places(char* at, std::uint32_t value) {
  std::uint64_t digits = six_digits(value);
  const std::uint64_t not_zeros = digits ^ 0x0000303030303030;  // a zero byte for each '0'
  const int leading = std::min(std::countr_zero(not_zeros) / 8, 5);
  const std::uint64_t blanks = (std::uint64_t{1} << (8 * leading)) - 1;
  digits = (digits & ~blanks) | (0x2020202020202020 & blanks);
  std::memcpy(at, &digits, kDistancePlaces);
  return at + kDistancePlaces;
}

char* put_text_column(char* at, int prize_class, Verdict verdict, std::int32_t distance) {
  at = put(at, column_heads().heads[prize_class][static_cast<std::size_t>(verdict)]);
  return put_distance(at, distance);
}

char* put_text_row_columns(char* at, const CardNumber& number, const FamilyCheck& check) {
  std::memcpy(at, number.data(), number.size());
  at += number.size();
  for (int k = 1; k <= kPrizeClasses; ++k) {
    at = put_text_column(at, k, check.verdict[k], check.distance[k]);
  }
  return at;
}

char* put_text_row_end(char* at, std::uint64_t duplicate_of) {
  if (duplicate_of != 0) {
    static constexpr std::string_view kDuplicate = "  重複 ";
    std::memcpy(at, kDuplicate.data(), kDuplicate.size());
    at += kDuplicate.size();
    // A row's 順 has at most eight digits below a hundred million cards.
    at = duplicate_of < 100000000
             ? put_up_to_eight_digits(at, static_cast<std::uint32_t>(duplicate_of))
             : put_integer(at, duplicate_of, 0);
  }
  *at++ = '\n';
  return at;
}

char* put_text_row(char* at, const CardNumber& number, const FamilyCheck& check,
                   std::uint64_t duplicate_of) {
  return put_text_row_end(put_text_row_columns(at, number, check), duplicate_of);
}

void append_totals(std::string& out, const Totals& totals) {
  out.append("照合 ");
  append_integer(out, totals.cards);
  out.append("枚\n");
  for (int k = 1; k <= kPrizeClasses; ++k) {
    out.append(kClassNames[k]);
    out.push_back(' ');
    append_integer(out, totals.wins[k]);
    out.append("枚\n");
  }
  out.append("重複 ");
  append_integer(out, totals.duplicates);
  out.append("枚\n");
}

}  // namespace tavelorin
