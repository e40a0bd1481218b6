#pragma once
// A regular file of card lines checked by several threads at once, in bounded
// memory, its results taken in the file's order.
//
// The file is cut into chunks of a multiple of seven bytes, each read with
// pread into the buffer of the thread that checks it. Where every line is six
// digits and an LF (the usual list, seven bytes a line), each chunk starts at
// a line's start and can be checked on its own: its cards, its cards by the
// classes they hit, the seen marks of its numbers, and its hit cards with
// their full check. A chunk that holds any other line (or a short tail) is
// marked not simple, and the caller checks the file from there the plain way.
// So is a chunk of more than kMaxListedHits hit cards (a list where most cards
// hit): listed, it would hold the rows of a whole chunk in each slot.
//
// The thread that takes the results checks chunks too: whenever the next
// result is not done yet, it checks the next chunk no one has taken. So helper
// threads are added only for the other processors; with none (a single
// processor, or no thread to be had), the caller checks every chunk alone, in
// order. A chunk is handed out only while fewer than kSlotsPerThread chunks a
// thread are done or in work ahead of the caller, which bounds the memory.
#include <sys/types.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "checks/card_check.h"
#include "cli/hit_columns.h"
#include "cli/hit_table.h"
#include "cli/zero_words.h"

namespace tavelorin {

struct HitCard {
  std::uint32_t index;  // the card's line in the chunk, from 0
  std::int32_t card;
  std::uint32_t columns_end;  // with text columns: where its columns end in them
};

struct ChunkResult {
  bool simple = false;
  bool too_many_hits = false;
  std::uint64_t cards = 0;  // its lines, when simple
  std::array<std::uint64_t, 16> cards_of_hits{};
  std::vector<HitCard> hit_cards;   // in order, when asked for
  std::vector<FamilyCheck> checks;  // of each hit card, when listed without text columns
  // With text columns: those of the hit cards, one after another
  // (put_text_row_columns), in room for kMaxListedHits; the duplicate mark is
  // the caller's, who alone knows each number's first row.
  std::unique_ptr<char[]> text_columns;
  std::string_view columns(std::uint32_t begin, std::uint32_t end) const {
    return {text_columns.get() + begin, end - begin};
  }
};

class ChunkScan {
 public:
  // The bytes [begin, end) of `fd`, by the calling thread and up to `helpers`
  // more, in chunks of `chunk_bytes` (a multiple of 7). Hit cards are listed
  // when `list_hits`, with their text columns when `text_columns`. The numbers
  // seen are marked in `seen` (one bit per number) when it is not null: by the
  // caller's thread there at once, by the helpers at the end (see
  // merge_seen). A helper that cannot be started (a limit on processes, no
  // memory) is done without.
  ChunkScan(int fd, off_t begin, off_t end, const WinNoTable& win_no, const HitTable& hit_table,
            bool list_hits, bool text_columns, std::uint64_t* seen, unsigned helpers,
            std::size_t chunk_bytes);
  ~ChunkScan();  // stops and joins the helpers
  ChunkScan(const ChunkScan&) = delete;
  ChunkScan& operator=(const ChunkScan&) = delete;

  // The next chunk's result, in file order, once it is done; null after the
  // last. Valid until the next call.
  const ChunkResult* next();
  // ORs the numbers the helpers saw into the caller's `seen`. Every card of a
  // scanned chunk is marked, also of chunks after one that was not simple:
  // those lines are checked again the plain way, which marks them too.
  void merge_seen();

  static constexpr std::size_t kSlotsPerThread = 2;
  // Hit cards listed in one chunk at most: about one line in eight of the
  // default chunk, several times the share of hits in a list of random cards.
  static constexpr std::size_t kMaxListedHits = 4096;

 private:
  struct Worker {
    explicit Worker(const WinNoTable& win_no) : columns(win_no) {}
    std::unique_ptr<char[]> buffer;
    ZeroWords seen;  // a helper's own marks
    HitColumns columns;
  };

  void stop();
  void help(Worker& worker);
  // Reads and checks the chunk into its slot, unlocked; true once done.
  void check_chunk(std::size_t chunk, Worker& worker, std::uint64_t* seen);
  void scan(Worker& worker, std::size_t size, std::uint64_t* seen, ChunkResult& result) const;
  template <bool kSeen>
  std::size_t scan_lines(Worker& worker, std::size_t lines, std::uint64_t* seen,
                         ChunkResult& result) const;
  // A card that may hit: counted and listed, when asked for, if it does.
  // Apart from the loop over every line, which it would only make longer.
  [[gnu::noinline]] void add_hit(Worker& worker, std::uint32_t index, std::int32_t card,
                                 std::int32_t last_four, ChunkResult& result) const;
  bool may_hand_out() const { return handed_out_ < chunks_ && handed_out_ < released_ + window_; }

  const int fd_;
  const off_t begin_;
  const std::size_t chunk_bytes_;
  const std::size_t chunks_;
  const WinNoTable& win_no_;
  const HitTable& hit_table_;
  const bool list_hits_;
  const bool text_columns_;
  std::uint64_t* const seen_;
  const std::size_t window_;  // chunks done or in work ahead of the caller, at most

  std::mutex mutex_;
  std::condition_variable chunk_done_;  // the caller waits on it
  std::condition_variable slot_freed_;  // the helpers wait on it
  std::size_t handed_out_ = 0;          // chunks given to threads
  std::size_t taken_ = 0;               // chunks the caller has taken; the next is taken_
  std::size_t released_ = 0;            // chunks whose slots the caller is done with
  bool stop_ = false;
  std::vector<ChunkResult> slots_;  // chunk i in slots_[i % window_]
  std::vector<bool> done_;
  Worker caller_;
  std::vector<Worker> helpers_;  // sized once: the threads hold references
  std::vector<std::thread> threads_;
};

}  // namespace tavelorin
