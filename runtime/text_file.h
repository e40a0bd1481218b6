#pragma once
// Text files of the run time: line-by-line reading by the program's splitting
// rules, and writing of CR LF-terminated lines. Every failure throws IoError.
#include <cstdio>
#include <string>
#include <vector>

namespace tavelorin {

// Reads a file line by line:
// - a line ends at CR; CR LF is one terminator, a lone CR is one by itself;
// - an LF without a CR before it stays inside the line;
// - a Ctrl-Z byte (0x1A) or the end of the file ends the data: the current line
//   ends there and every further line reads as empty, without error;
// - lines of any length, stored exactly as read (no trimming, no conversion).
class TextFileReader {
 public:
  // Opens an existing file for reading; throws IoError (2 when it is missing).
  explicit TextFileReader(const std::string& path);
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  // The next line; empty once the data has ended. Throws IoError on a read error.
  std::string read_line();
  // Closes the file; throws IoError when the close fails.
  void close();

 private:
  int next_byte();  // -1 at the end of the data
  std::FILE* file_ = nullptr;
  bool data_ended_ = false;
};

// Writes `lines`, each followed by CR LF, to `path` so that a failure never
// destroys the old file: the lines go to a temporary file in the same directory,
// which is flushed, synced and renamed over `path`. The file keeps its
// permissions, a symbolic link keeps pointing where it did (its target is
// replaced), and where the directory takes no new file but the file itself is
// writable the file is rewritten in place. Throws IoError; on failure the old
// file is left as it was and the temporary file is removed.
void write_text_file(const std::string& path, const std::vector<std::string>& lines);

}  // namespace tavelorin
