#pragma once
// Lines of an input stream (a file, a pipe, a FIFO, a terminal) in bounded
// memory: a line ends at LF, at CR, or at CR LF (one end); the last line needs
// no end. A line longer than kMaxItemLineBytes is not kept: the rest of it is read
// and dropped, and the line is reported as too long, however long it is. A UTF-8
// byte order mark at the start of the stream (lists saved by Notepad or a
// spreadsheet) is no part of the first line.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/six_digit_lines.h"

namespace tavelorin {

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
  // buffer: visit(card, last_four, index) for each, the number they spell
  // (1..999999), its last four digits and the line's place among those taken
  // now (from 0), up to the first line of any other kind (000000 too), which
  // next() then reads. Returns how many it took.
  template <typename Visit>
  std::size_t take_six_digit_lines(Visit&& visit) {
    if (skip_lf_) return 0;
    // The buffer has room past end_ for the decoder's reads.
    const std::size_t lines = visit_six_digit_lines(buffer_.get() + begin_, (end_ - begin_) / 7,
                                                    std::forward<Visit>(visit));
    begin_ += 7 * lines;
    number_ += lines;
    return lines;
  }

 private:
  bool fill();  // reads more after buffer_[end_]; false at the end of the stream

  int fd_;
  std::function<void()> before_wait_;
  std::function<void()> arrived_;
  std::unique_ptr<char[]> buffer_;  // written only as read into
  std::size_t begin_ = 0;           // unread bytes are buffer_[begin_, end_)
  std::size_t end_ = 0;
  bool skip_lf_ = false;  // the last line ended at a CR: an LF right after belongs to it
  bool at_end_ = false;
  bool at_start_ = true;  // no byte read yet that rules out a byte order mark
  std::uint64_t number_ = 0;
};

}  // namespace tavelorin
