#include "cli/output.h"

#include <unistd.h>

#include <cerrno>

namespace tavelorin {

Output::Output(int fd) : fd_(fd) { text_.reserve(kFlushBytes + 4096); }

Output::Output(SaveStream& save) : save_(&save) { text_.reserve(kFlushBytes + 4096); }

void Output::flush() {
  if (save_ != nullptr) {
    if (!save_failure_) {
      try {
        save_->write(text_);
      } catch (const IoError& error) {
        save_failure_ = error;
      }
    }
    text_.clear();
    return;
  }
  std::size_t done = 0;
  while (done < text_.size()) {
    const ssize_t wrote = ::write(fd_, text_.data() + done, text_.size() - done);
    if (wrote >= 0) {
      done += static_cast<std::size_t>(wrote);
    } else if (errno == EPIPE) {
      throw OutputClosed{};
    } else if (errno != EINTR) {
      throw io_error_from_errno(errno);
    }
  }
  text_.clear();
}

}  // namespace tavelorin
