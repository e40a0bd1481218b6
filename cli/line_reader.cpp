#include "cli/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/errors.h"

namespace tavelorin {
namespace {

// Room for the longest line kept, and large enough that a file is read in
// few calls.
constexpr std::size_t kBufferBytes = 256 * 1024;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

LineReader::LineReader(int fd, std::function<void()> before_wait, std::function<void()> arrived)
    : fd_(fd),
      before_wait_(std::move(before_wait)),
      arrived_(std::move(arrived)),
      buffer_(new char[kBufferBytes + kSixDigitLinesRoom]) {
  std::memset(buffer_.get(), 0, kSixDigitLinesRoom);
}

bool LineReader::fill() {
  if (at_end_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (before_wait_) before_wait_();
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.get() + end_, kBufferBytes - end_);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
      std::memset(buffer_.get() + end_, 0, kSixDigitLinesRoom);  // read past the lines
      if (arrived_) arrived_();
      if (at_start_) {
        const std::string_view head(buffer_.get(), end_);
        // A part of the mark may come alone (a pipe written byte by byte): wait for the rest.
        if (head.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(head)) continue;
        at_start_ = false;
        if (head.starts_with(kByteOrderMark)) begin_ = kByteOrderMark.size();
      }
      return true;
    }
    if (got == 0) {
      at_end_ = true;
      return false;
    }
    if (errno != EINTR) throw io_error_from_errno(errno);
  }
}

bool LineReader::next(Line& line) {
  bool too_long = false;
  std::size_t scanned = 0;  // bytes of the current line known to hold no end
  for (;;) {
    if (skip_lf_ && begin_ < end_) {
      skip_lf_ = false;
      if (buffer_[begin_] == '\n') ++begin_;
    }
    const char* start = buffer_.get() + begin_;
    const std::size_t available = end_ - begin_;
    const char* lf =
        static_cast<const char*>(std::memchr(start + scanned, '\n', available - scanned));
    const std::size_t lf_at = lf ? static_cast<std::size_t>(lf - start) : available;
    const char* cr = static_cast<const char*>(std::memchr(start + scanned, '\r', lf_at - scanned));
    const std::size_t stop = cr ? static_cast<std::size_t>(cr - start) : lf_at;
    if (stop < available) {  // a line end in the buffer
      too_long = too_long || stop > kMaxItemLineBytes;
      line.text = too_long ? std::string_view() : std::string_view(start, stop);
      line.too_long = too_long;
      line.number = ++number_;
      begin_ += stop + 1;
      skip_lf_ = start[stop] == '\r';
      return true;
    }
    if (available > kMaxItemLineBytes) {  // drop what is there, keep looking for the end
      too_long = true;
      begin_ = end_;
      scanned = 0;
    } else {
      scanned = available;
    }
    if (!fill()) {
      if (end_ == begin_ && !too_long) return false;
      // The last line, without an end.
      too_long = too_long || end_ - begin_ > kMaxItemLineBytes;
      line.text =
          too_long ? std::string_view() : std::string_view(buffer_.get() + begin_, end_ - begin_);
      line.too_long = too_long;
      line.number = ++number_;
      begin_ = end_;
      return true;
    }
  }
}

}  // namespace tavelorin
