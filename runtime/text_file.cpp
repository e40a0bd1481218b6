#include "runtime/text_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "runtime/errors.h"
#include "runtime/posix_file.h"

namespace tavelorin {

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kReadChunkBytes = std::size_t{64} << 10;

}  // namespace

TextFileReader::TextFileReader(const std::string& path) {
  if (const int error = open_regular_file(path, O_RDONLY, file_)) throw io_error_from_errno(error);
  // An in-place save holds the file exclusively while it rewrites it; the shared
  // lock, held until the reader closes, keeps its lines from a mix of two saves.
  if (const int error = lock_whole_file(file_.get(), FileLock::Shared, kFileLockPatience)) {
    file_.close();
    throw io_error_from_errno(error);
  }
  buffer_.resize(kReadChunkBytes);
}

TextFileReader::~TextFileReader() = default;

bool TextFileReader::fill() {
  std::size_t read = 0;
  if (const int error = read_some(file_.get(), buffer_.data(), buffer_.size(), read)) {
    throw io_error_from_errno(error);
  }
  begin_ = 0;
  end_ = read;
  return read > 0;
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
  if (const int error = file_.close()) throw io_error_from_errno(error);
}

}  // namespace tavelorin
