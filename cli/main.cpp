// tavelorin-check: the window's family-mode check for lists, ranges and scripts.
#include <csignal>

#include "cli/options.h"
#include "cli/run.h"

int main(int argc, char** argv) {
  // A closed output pipe comes back as EPIPE, which ends the run quietly.
  std::signal(SIGPIPE, SIG_IGN);
  return tavelorin::run(tavelorin::parse_options(argc, argv));
}
