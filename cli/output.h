#pragma once
// Output through one buffer, in bounded memory: the caller appends to text()
// and calls written(), which passes the text on to its sink once it has grown
// past a threshold; flush() passes on the rest. A sink is a descriptor
// (standard output) or the safe save of a file.
#include <optional>
#include <string>
#include <string_view>

#include "runtime/byte_sink.h"
#include "runtime/errors.h"
#include "runtime/safe_save.h"

namespace tavelorin {

// The reader of our output went away (a closed pipe: `| head -1`). Not an
// error to report: the run just ends.
struct OutputClosed {};

// A descriptor, written whole. Throws OutputClosed for a closed pipe, IoError
// for any other failure.
class DescriptorSink : public ByteSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}
  void write(std::string_view bytes) override;

 private:
  int fd_;
};

// The safe save of a file, streamed. A failed write gives the save up without
// a throw: the rest of the bytes are dropped, so that the run goes on (its
// totals and messages), and commit() throws the failure at the end.
class SaveSink : public ByteSink {
 public:
  explicit SaveSink(SaveStream& save) : save_(save) {}
  void write(std::string_view bytes) override;
  // The file takes its new bytes, whole. Throws IoError, the first write's or
  // the commit's own.
  void commit();

 private:
  SaveStream& save_;
  std::optional<IoError> failure_;
};

class Output {
 public:
  explicit Output(ByteSink& sink);

  std::string& text() { return text_; }
  void written() {
    if (text_.size() >= kFlushBytes) flush();
  }
  void flush();

 private:
  static constexpr std::size_t kFlushBytes = 64 * 1024;
  ByteSink& sink_;
  std::string text_;
};

}  // namespace tavelorin
