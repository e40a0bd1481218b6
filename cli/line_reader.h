#pragma once
// Lines of an input stream (a file, a pipe, a FIFO, a terminal) in bounded
// memory: a line ends at LF, at CR, or at CR LF (one end); the last line needs
// no end. A line longer than kMaxItemLineBytes is not kept: the rest of it is read
// and dropped, and the line is reported as too long, however long it is. A UTF-8
// byte order mark at the start of the stream (lists saved by Notepad or a
// spreadsheet) is no part of the first line.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
  // `arrived` runs after every read that brought bytes: the lines they end have
  // arrived then (a card typed or scanned is stamped with that moment).
  LineReader(int fd, std::function<void()> before_wait, std::function<void()> arrived = nullptr);

  // Reads on after `lines` lines that were read another way (the descriptor
  // is at the start of the next one): the next line is number lines + 1.
  void continue_after(std::uint64_t lines) {
    number_ = lines;
    if (lines > 0) at_start_ = false;
  }

  // The next line; false at the end of the stream. Throws IoError on a read
  // error.
  bool next(Line& line);

  // The usual lines, six ASCII digits and an LF each, taken straight from the
  // buffer: visit(card, last_four) for each, the number they spell
  // (1..999999) and its last four digits, up to the first line of any other
  // kind (000000 too), which next() then reads.
  template <typename Visit>
  void take_six_digit_lines(Visit visit) {
    if (skip_lf_) return;
    // Locals, so that the loop keeps them in registers whatever visit writes.
    const char* const start = buffer_.data() + begin_;
    const char* const end = buffer_.data() + end_;
    const char* line = start;
    for (; end - line >= 7; line += 7) {
      std::uint64_t bytes;  // the buffer has room past end_ for these eight
      std::memcpy(&bytes, line, sizeof bytes);
      const SixDigitLine six = six_digit_line(bytes);
      if (six.card == 0) break;
      visit(six.card, six.last_four);
    }
    begin_ += static_cast<std::size_t>(line - start);
    number_ += static_cast<std::size_t>(line - start) / 7;
  }

 private:
  bool fill();  // reads more after buffer_[end_]; false at the end of the stream

  int fd_;
  std::function<void()> before_wait_;
  std::function<void()> arrived_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // unread bytes are buffer_[begin_, end_)
  std::size_t end_ = 0;
  bool skip_lf_ = false;  // the last line ended at a CR: an LF right after belongs to it
  bool at_end_ = false;
  bool at_start_ = true;  // no byte read yet that rules out a byte order mark
  std::uint64_t number_ = 0;
};

}  // namespace tavelorin
