#pragma once
// Standard output through one buffer, in bounded memory: the caller appends to
// text() and calls written(), which passes the text on once it has grown past
// a threshold; flush() passes on the rest.
#include <string>

namespace tavelorin {

// The reader of our output went away (a closed pipe: `| head -1`). Not an
// error to report: the run just ends.
struct OutputClosed {};

class Output {
 public:
  explicit Output(int fd);
  std::string& text() { return text_; }
  void written() {
    if (text_.size() >= kFlushBytes) flush();
  }
  // Throws OutputClosed for a closed pipe, IoError for any other failure.
  void flush();

 private:
  static constexpr std::size_t kFlushBytes = 64 * 1024;
  int fd_;
  std::string text_;
};

}  // namespace tavelorin
