#pragma once
// A regular file of card lines checked by several threads at once, in bounded
// memory, its results taken in the file's order.
//
// The file is cut into chunks of a multiple of seven bytes, each read by one
// thread with pread into its own buffer. Where every line is six digits and an
// LF (the usual list, seven bytes a line), each chunk starts at a line's start
// and can be checked on its own: its cards, its cards by the classes they hit,
// the seen marks of its numbers, and its hit cards with their full check. A
// chunk that holds any other line (or a short tail) is marked not simple, and
// the caller checks the file from there the plain way.
#include <sys/types.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "checks/card_check.h"
#include "cli/hit_table.h"

namespace tavelorin {

struct HitCard {
  std::uint32_t index;  // the card's line in the chunk, from 0
  std::int32_t card;
  FamilyCheck check;
  std::uint32_t columns_end;  // with text columns: where its columns end in them
};

struct ChunkResult {
  bool simple = false;
  std::uint64_t cards = 0;  // its lines, when simple
  std::array<std::uint64_t, 16> cards_of_hits{};
  std::vector<HitCard> hit_cards;  // in order, when asked for
  // When asked for: the text columns of the hit cards, one after another
  // (put_text_row_columns); the duplicate mark is the caller's, who alone
  // knows each number's first row.
  std::string text_columns;
};

class ChunkScan {
 public:
  // The bytes [begin, end) of `fd`, by `threads` threads (>= 1), in chunks of
  // `chunk_bytes` (a multiple of 7). Hit cards are listed when `list_hits`, with
  // their text columns when `text_columns`; the numbers seen are marked when
  // `mark_seen` (see merge_seen). Throws std::system_error when the threads
  // cannot be started; none is left running then.
  ChunkScan(int fd, off_t begin, off_t end, const WinNoTable& win_no, const HitTable& hit_table,
            bool list_hits, bool text_columns, bool mark_seen, unsigned threads,
            std::size_t chunk_bytes);
  ~ChunkScan();  // stops and joins the threads
  ChunkScan(const ChunkScan&) = delete;
  ChunkScan& operator=(const ChunkScan&) = delete;

  // The next chunk's result, in file order, once it is done; null after the
  // last. Valid until the next call.
  const ChunkResult* next();
  std::size_t chunk_bytes() const { return chunk_bytes_; }
  // ORs the numbers the threads saw into `seen` (one bit per number). Every
  // card of a scanned chunk is marked, also of chunks after one that was not
  // simple: those lines are checked again the plain way, which marks them too.
  void merge_seen(std::vector<std::uint64_t>& seen);

 private:
  void stop();
  void work(unsigned thread);
  void scan(const char* bytes, std::size_t size, std::uint64_t* seen, ChunkResult& result) const;

  const int fd_;
  const off_t begin_;
  const std::size_t chunk_bytes_;
  const std::size_t chunks_;
  const WinNoTable& win_no_;
  const HitTable& hit_table_;
  const bool list_hits_;
  const bool text_columns_;
  const bool mark_seen_;
  const std::size_t window_;  // chunks done or in work ahead of the caller, at most

  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t handed_out_ = 0;  // chunks given to threads
  std::size_t taken_ = 0;       // chunks the caller has taken; the next is taken_
  bool stop_ = false;
  std::vector<ChunkResult> slots_;  // chunk i in slots_[i % window_]
  std::vector<bool> done_;
  std::vector<std::vector<std::uint64_t>> seen_;  // per thread
  std::vector<std::thread> threads_;
};

}  // namespace tavelorin
