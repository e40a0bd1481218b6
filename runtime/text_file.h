#pragma once
// Text files of the run time: line-by-line reading by the program's splitting
// rules (the safe save is in runtime/safe_save.h). Every failure throws
// IoError. Only regular files are read: a pipe, a device, a socket or a directory
// in the file's place is refused as access denied (5), without waiting on it.
#include <cstddef>
#include <string>
#include <vector>

#include "runtime/posix_file.h"

namespace tavelorin {

// The longest line the reader takes, in bytes. A file edited by hand stays far
// below it; a longer line is refused as a whole ("I/O ｴﾗｰ (27)", file too
// large), so that a file of any size costs a bounded amount of time and memory.
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

// Reads a file line by line:
// - a line ends at CR; CR LF is one terminator, a lone CR is one by itself;
// - an LF without a CR before it stays inside the line;
// - a Ctrl-Z byte (0x1A) or the end of the file ends the data: the current line
//   ends there and every further line reads as empty, without error;
// - lines stored exactly as read (no trimming, no conversion), up to
//   kMaxLineBytes each;
// - nothing past the lines asked for is read.
class TextFileReader {
 public:
  // Opens an existing regular file for reading; throws IoError (2 when it is
  // missing, 5 when it is no regular file).
  explicit TextFileReader(const std::string& path);
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  // The next line; empty once the data has ended. Throws IoError on a read error
  // and for a line longer than kMaxLineBytes.
  std::string read_line();
  // Closes the file; throws IoError when the close fails.
  void close();

 private:
  bool fill();  // false at the end of the file
  FileDescriptor file_;
  bool data_ended_ = false;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // unread bytes are buffer_[begin_, end_)
  std::size_t end_ = 0;
};

}  // namespace tavelorin
