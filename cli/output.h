#pragma once
// Output through one buffer, in bounded memory: the caller appends to text()
// and calls written(), which passes the text on once it has grown past a
// threshold; flush() passes on the rest. The text goes to a file descriptor
// (standard output) or into a safe save of a file.
#include <optional>
#include <string>

#include "runtime/errors.h"
#include "runtime/safe_save.h"

namespace tavelorin {

// The reader of our output went away (a closed pipe: `| head -1`). Not an
// error to report: the run just ends.
struct OutputClosed {};

class Output {
 public:
  explicit Output(int fd);
  // Into `save`, which the caller commits after the last flush(). A failed
  // write gives the save up: the rest of the text is dropped, and
  // save_failure() tells why.
  explicit Output(SaveStream& save);

  std::string& text() { return text_; }
  void written() {
    if (text_.size() >= kFlushBytes) flush();
  }
  // To a descriptor: throws OutputClosed for a closed pipe, IoError for any
  // other failure.
  void flush();

  const std::optional<IoError>& save_failure() const { return save_failure_; }

 private:
  static constexpr std::size_t kFlushBytes = 64 * 1024;
  int fd_ = -1;
  SaveStream* save_ = nullptr;
  std::optional<IoError> save_failure_;
  std::string text_;
};

}  // namespace tavelorin
