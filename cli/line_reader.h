#pragma once
// Lines of an input stream (a file, a pipe, a FIFO, a terminal) in bounded
// memory: a line ends at LF, at CR, or at CR LF (one end); the last line needs
// no end. A line longer than kMaxItemLineBytes is not kept: the rest of it is read
// and dropped, and the line is reported as too long, however long it is.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelorin {

// The number spelled by the first six bytes of `bytes` (in memory order, most
// significant digit first) when all six are ASCII digits; 0 otherwise. Eight
// digits at a time, as in a SIMD register: a byte b is a digit when neither
// b - '0' nor b + ('9' ^ 0x7F) reaches its top bit.
inline std::int32_t six_digit_number(std::uint64_t bytes) {
  static_assert(std::endian::native == std::endian::little);
  constexpr std::uint64_t kSix = 0x0000FFFFFFFFFFFF;
  const std::uint64_t digits = bytes & kSix;
  const std::uint64_t below = digits - 0x0000303030303030;
  const std::uint64_t above = digits + 0x0000464646464646;
  if (((below | above) & 0x0000808080808080) != 0) return 0;
  // Digits 0..9 in bytes 2..7 (bytes 0 and 1 zero: leading zeros), then pairs,
  // fours and all eight joined.
  std::uint64_t x = (below & kSix) << 16;
  x = (x * 10 + (x >> 8)) & 0x00FF00FF00FF00FF;
  x = (x * 100 + (x >> 16)) & 0x0000FFFF0000FFFF;
  x = (x * 10000 + (x >> 32)) & 0xFFFFFFFF;
  return static_cast<std::int32_t>(x);
}

// Far above any item; an item line of more is no item.
inline constexpr std::size_t kMaxItemLineBytes = 4096;

class LineReader {
 public:
  struct Line {
    std::string_view text;     // valid until the next call of next()
    std::uint64_t number = 0;  // 1 for the first line
    bool too_long = false;     // text is empty then
  };

  // Reads from `fd`, which the caller keeps open. `before_wait` runs before
  // every read from the stream, which may wait for input: what is printed so far
  // reaches its reader first (a terminal, a program at the other end of a pipe).
  LineReader(int fd, std::function<void()> before_wait);

  // The next line; false at the end of the stream. Throws IoError on a read
  // error.
  bool next(Line& line);

  // The usual lines, six ASCII digits and an LF each, taken straight from the
  // buffer: visit(number) for each, the number they spell (1..999999), up to
  // the first line of any other kind (000000 too), which next() then reads.
  template <typename Visit>
  void take_six_digit_lines(Visit visit) {
    if (skip_lf_) return;
    // Locals, so that the loop keeps them in registers whatever visit writes.
    std::size_t begin = begin_;
    const std::size_t end = end_;
    std::uint64_t number = number_;
    const char* const buffer = buffer_.data();
    while (end - begin >= 7 && buffer[begin + 6] == '\n') {
      std::uint64_t bytes;  // the buffer has room past end_ for these eight
      std::memcpy(&bytes, buffer + begin, sizeof bytes);
      const std::int32_t card = six_digit_number(bytes);
      if (card == 0) break;
      visit(card);
      begin += 7;
      ++number;
    }
    begin_ = begin;
    number_ = number;
  }

 private:
  bool fill();  // reads more after buffer_[end_]; false at the end of the stream

  int fd_;
  std::function<void()> before_wait_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // unread bytes are buffer_[begin_, end_)
  std::size_t end_ = 0;
  bool skip_lf_ = false;  // the last line ended at a CR: an LF right after belongs to it
  bool at_end_ = false;
  std::uint64_t number_ = 0;
};

}  // namespace tavelorin
