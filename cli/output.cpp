/*
 * Sinks behind the buffered output. DescriptorSink writes to a descriptor until every byte is out.
 * SaveSink forwards to a SaveStream and holds the first IoError until commit(). Output collects
 * text and hands it to its sink on flush().
 */
#include "cli/output.h"

#include <unistd.h>

#include <cerrno>

namespace tavelorin {

void DescriptorSink::write(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A short write loops for the rest, and EINTR retries.
    const ssize_t wrote = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (wrote >= 0) {
      done += static_cast<std::size_t>(wrote);
    } else if (errno == EPIPE) {
      throw OutputClosed{};
    } else if (errno != EINTR) {
      throw io_error_from_errno(errno);
    }
  }
}

void SaveSink::write(std::string_view bytes) {
  if (failure_) return;
  try {
    save_.write(bytes);
  } catch (const IoError& error) {
    failure_ = error;
  }
}

void SaveSink::commit() {
  if (failure_) throw *failure_;
  save_.commit();
}

Output::Output(ByteSink& sink) : sink_(sink) { text_.reserve(kFlushBytes + 4096); }

void Output::flush() {
  if (text_.empty()) return;
  sink_.write(text_);
  text_.clear();
}

}  // namespace tavelorin
