#include "runtime/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "runtime/errors.h"

namespace tavelorin {

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kReadChunkBytes = std::size_t{64} << 10;

}  // namespace

TextFileReader::TextFileReader(const std::string& path) {
  // The name is looked at before it is opened, so that a device is never even
  // opened (opening some has effects), and what was opened is looked at again,
  // in case the name changed in between. O_NONBLOCK keeps a pipe from holding
  // the open until a writer comes.
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) throw io_error_from_errno(EACCES);
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw io_error_from_errno(errno);
  const int error = fstat(fd, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : EACCES;
  if (error != 0) {
    ::close(fd);
    throw io_error_from_errno(error);
  }
  fd_ = fd;
  buffer_.resize(kReadChunkBytes);
}

TextFileReader::~TextFileReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool TextFileReader::fill() {
  for (;;) {
    const ssize_t n = read(fd_, buffer_.data(), buffer_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw io_error_from_errno(errno);
    begin_ = 0;
    end_ = static_cast<std::size_t>(n);
    return n > 0;
  }
}

std::string TextFileReader::read_line() {
  std::string line;
  while (!data_ended_) {
    if (begin_ == end_ && !fill()) {
      data_ended_ = true;
      break;
    }
    const char* const start = buffer_.data() + begin_;
    const char* const stop = std::find_if(start, static_cast<const char*>(buffer_.data() + end_),
                                          [](char c) { return c == '\r' || c == kCtrlZ; });
    const auto length = static_cast<std::size_t>(stop - start);
    if (line.size() + length > kMaxLineBytes) throw io_error_from_errno(EFBIG);
    line.append(start, length);
    begin_ += length;
    if (begin_ == end_) continue;
    if (buffer_[begin_] == kCtrlZ) {
      data_ended_ = true;
      break;
    }
    ++begin_;  // the CR; an LF right after it belongs to the same terminator
    if (begin_ == end_ && !fill()) {
      data_ended_ = true;
      break;
    }
    if (buffer_[begin_] == '\n') ++begin_;
    break;
  }
  return line;
}

void TextFileReader::close() {
  const int fd = fd_;
  fd_ = -1;
  if (fd >= 0 && ::close(fd) != 0) throw io_error_from_errno(errno);
}

}  // namespace tavelorin
