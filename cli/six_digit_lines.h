#pragma once
// The usual list, a card a line, decoded several lines at a time: where the
// processor has AVX2 (asked once, at run time), four lines of six ASCII digits
// and an LF in one register, checked and made numbers together; else one line
// at a time (six_digit_line). Both give the same cards and stop at the same
// line; the test holds them against each other on random and hostile bytes.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tavelorin {

// A line of six digits: the number they spell and its last four digits.
struct SixDigitLine {
  std::int32_t card = 0;  // 0 when the bytes are no such line
  std::int32_t last_four = 0;
};

// The first seven bytes of `bytes` (in memory order, most significant digit
// first) read as six ASCII digits and an LF. Eight bytes at a time, as in a
// SIMD register: a byte b is a digit when neither b - '0' nor b + ('9' ^ 0x7F)
// reaches its top bit, and an LF when neither b - '\n' nor b + ('\n' ^ 0x7F)
// does. A byte that fails sets its own top bit; the borrow or carry it may pass
// upwards cannot hide that, and the eighth byte's own is never looked at.
inline SixDigitLine six_digit_line(std::uint64_t bytes) {
  static_assert(std::endian::native == std::endian::little);
  const std::uint64_t below = bytes - 0x000A303030303030;
  const std::uint64_t above = bytes + 0x0075464646464646;
  if (((below | above) & 0x0080808080808080) != 0) return {};
  // Digits 0..9 in bytes 2..7 (bytes 0 and 1 zero: leading zeros), then pairs
  // and fours (the first two digits in the low half, the last four in the
  // high half), then all joined.
  std::uint64_t x = (below & 0x0000FFFFFFFFFFFF) << 16;
  x = (x * 10 + (x >> 8)) & 0x00FF00FF00FF00FF;
  x = (x * 100 + (x >> 16)) & 0x0000FFFF0000FFFF;
  const auto last_four = static_cast<std::int32_t>(x >> 32);
  return {static_cast<std::int32_t>(x) * 10000 + last_four, last_four};
}

// Bytes a caller keeps readable past the last line it hands over.
inline constexpr std::size_t kSixDigitLinesRoom = 8;

namespace six_digit_lines {

// One line at a time: the plain twin.
template <typename Visit>
std::size_t one_at_a_time(const char* bytes, std::size_t lines, Visit& visit) {
  for (std::size_t i = 0; i < lines; ++i) {
    std::uint64_t word;
    std::memcpy(&word, bytes + 7 * i, sizeof word);
    const SixDigitLine line = six_digit_line(word);
    if (line.card == 0) return i;
    visit(line.card, line.last_four, i);
  }
  return lines;
}

#if defined(__x86_64__)
bool processor_has_avx2();

// Four lines, 28 bytes, as two halves of a register: lines 0 and 1 in bytes
// 0..13 of the low half, lines 2 and 3 in bytes 0..13 of the high half (read
// from byte 14; its last two bytes lie past the four lines and are not looked
// at). XOR with '0' (and LF at the line ends) leaves each digit its value and
// each LF a zero, and any other byte something above 9 (or above 0 at an LF).
// The digits then go to an eight-byte slot each line, [0 0 d1 .. d6], whose
// pairs, fours and whole are made by multiply-adds: the first two digits and
// the last four in the slot's two 32-bit halves, then the card.
template <typename Visit>
__attribute__((target("avx2"))) std::size_t four_at_a_time(const char* bytes, std::size_t lines,
                                                           Visit& visit) {
  const __m256i line_ends = _mm256_setr_epi8('0', '0', '0', '0', '0', '0', '\n', '0', '0', '0', '0',
                                             '0', '0', '\n', 0, 0, '0', '0', '0', '0', '0', '0',
                                             '\n', '0', '0', '0', '0', '0', '0', '\n', 0, 0);
  const __m256i most = _mm256_setr_epi8(9, 9, 9, 9, 9, 9, 0, 9, 9, 9, 9, 9, 9, 0, -1, -1, 9, 9, 9,
                                        9, 9, 9, 0, 9, 9, 9, 9, 9, 9, 0, -1, -1);
  const __m256i slots = _mm256_setr_epi8(-1, -1, 0, 1, 2, 3, 4, 5, -1, -1, 7, 8, 9, 10, 11, 12, -1,
                                         -1, 0, 1, 2, 3, 4, 5, -1, -1, 7, 8, 9, 10, 11, 12);
  const __m256i tens = _mm256_set1_epi16(0x010A);          // bytes 10, 1
  const __m256i hundreds = _mm256_set1_epi32(0x00010064);  // words 100, 1
  const __m256i ten_thousand = _mm256_set1_epi64x(10000);
  std::size_t i = 0;
  for (; i + 4 <= lines; i += 4) {
    const char* const at = bytes + 7 * i;
    const __m256i raw = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(at + 14),
                                            reinterpret_cast<const __m128i*>(at));
    const __m256i values = _mm256_xor_si256(raw, line_ends);
    const __m256i in_range = _mm256_cmpeq_epi8(_mm256_min_epu8(values, most), values);
    if (_mm256_movemask_epi8(in_range) != -1) break;
    const __m256i pairs = _mm256_maddubs_epi16(_mm256_shuffle_epi8(values, slots), tens);
    const __m256i fours = _mm256_madd_epi16(pairs, hundreds);
    const __m256i cards =
        _mm256_add_epi64(_mm256_mul_epu32(fours, ten_thousand), _mm256_srli_epi64(fours, 32));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi64(cards, _mm256_setzero_si256())) != 0) break;
    // Each 64-bit lane: the card, then its last four digits.
    alignas(32) std::uint32_t found[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(found), _mm256_blend_epi32(cards, fours, 0xAA));
    for (std::size_t k = 0; k < 4; ++k) {
      visit(static_cast<std::int32_t>(found[2 * k]), static_cast<std::int32_t>(found[2 * k + 1]),
            i + k);
    }
  }
  auto rest = [&](std::int32_t card, std::int32_t last_four, std::size_t index) {
    visit(card, last_four, i + index);
  };
  return i + one_at_a_time(bytes + 7 * i, lines - i, rest);
}
#endif

}  // namespace six_digit_lines

// Calls visit(card, last_four, index) for the first `lines` lines of `bytes`,
// seven bytes each, in order (index: the line's, from 0), up to the first line that is not six
// digits and an LF or is 000000; returns how many lines it visited. kSixDigitLinesRoom bytes past
// the last line must be readable.
template <typename Visit>
std::size_t visit_six_digit_lines(const char* bytes, std::size_t lines, Visit&& visit) {
#if defined(__x86_64__)
  if (six_digit_lines::processor_has_avx2())
    return six_digit_lines::four_at_a_time(bytes, lines, visit);
#endif
  return six_digit_lines::one_at_a_time(bytes, lines, visit);
}

}  // namespace tavelorin
