#pragma once
// One run of tavelorin-check: the winning numbers, every source's items, the
// output, and the exit status as grep gives it: 0 when some card won, 1 when
// none did, 2 on trouble (a bad item, an unreadable file, a failed write).
#include "cli/options.h"

namespace tavelorin {

inline constexpr int kStatusWon = 0;
inline constexpr int kStatusNoWin = 1;
inline constexpr int kStatusTrouble = 2;

// Reads standard input from fd 0 and writes to fds 1 and 2.
int run(const Options& options);

}  // namespace tavelorin
