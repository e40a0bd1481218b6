// tavelorin-check: the window's family-mode check for lists, ranges and scripts.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "cli/options.h"
#include "cli/run.h"

namespace {

// Started with standard input, output or error closed (`>&-`), the first file
// the program opens would take that descriptor, and the rows or messages would
// be written into it. Each closed one is opened on /dev/null first.
bool open_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd) return false;  // the lowest free descriptor is this one, or the open failed
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!open_standard_descriptors()) return tavelorin::kStatusTrouble;
  // A closed output pipe comes back as EPIPE, which ends the run quietly.
  std::signal(SIGPIPE, SIG_IGN);
  return tavelorin::run(tavelorin::parse_options(argc, argv));
}
