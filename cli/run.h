#pragma once
// One run of tavelorin-check: the winning numbers, every source's items, the
// output, and the exit status as grep gives it: 0 when some card won, 1 when
// none did, 2 on trouble (a bad item, an unreadable file, a failed write).
#include <cstddef>
#include <cstdint>

#include "cli/options.h"

namespace tavelorin {

inline constexpr int kStatusWon = 0;
inline constexpr int kStatusNoWin = 1;
inline constexpr int kStatusTrouble = 2;

// What a run reads from and writes to, and its clock (seconds since the epoch).
struct Streams {
  int input = 0;
  int output = 1;
  int errors = 2;
  std::int64_t (*clock)() = nullptr;  // null: the system's
  // A regular file of six-digit lines is checked by this many threads at once
  // (0: one a processor the program may run on, at most 4), a chunk of this
  // many bytes each (0: the default; a multiple of 7).
  unsigned threads = 0;
  std::size_t chunk_bytes = 0;
};

int run(const Options& options, const Streams& streams = {});

}  // namespace tavelorin
