/*
 * Drives a pool of helper threads and the calling thread over fixed-size chunks of a file, each
 * result going into a slot indexed by chunk modulo the window. Threads take chunk numbers under
 * mutex_ through handed_out_, read them with pread, scan their seven-byte lines, and mark their
 * slots done. next() hands results to the caller in chunk order, frees the slot it handed out
 * before, and checks chunks itself while the next result is pending. merge_seen() stops the
 * helpers and ORs their private seen bits into the caller's array.
 */
#include "cli/chunk_scan.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/six_digit_lines.h"
#include "cli/text_format.h"

namespace tavelorin {
ChunkScan::ChunkScan(int fd, off_t begin, off_t end, const WinNoTable& win_no,
                     const HitTable& hit_table, bool list_hits, bool text_columns,
                     std::uint64_t* seen, unsigned helpers, std::size_t chunk_bytes)
    : fd_(fd),
      begin_(begin),
      chunk_bytes_(chunk_bytes),
      chunks_(end > begin ? (static_cast<std::size_t>(end - begin) + chunk_bytes - 1) / chunk_bytes
                          : 0),
      win_no_(win_no),
      hit_table_(hit_table),
      list_hits_(list_hits),
      text_columns_(text_columns),
      seen_(seen),
      window_(kSlotsPerThread * (helpers + 1)),
      slots_(window_),
      done_(window_, false),
      caller_(win_no) {
  caller_.buffer.reset(new char[chunk_bytes_ + kSixDigitLinesRoom]);
  helpers_.reserve(helpers);  // never moved: the threads hold references
  // A thread or buffer that fails to start ends the loop; next() still works because the caller
  // checks any chunk no helper takes.
  try {
    for (unsigned t = 0; t < helpers; ++t) {
      Worker& helper = helpers_.emplace_back(win_no);
      helper.buffer.reset(new char[chunk_bytes_ + kSixDigitLinesRoom]);
      if (seen_ != nullptr) helper.seen = ZeroWords(kSeenWords);
      threads_.emplace_back(&ChunkScan::help, this, std::ref(helper));
    }
  } catch (...) {
    // No thread to be had (a limit on processes), or no memory: the threads
    // started so far do the work, with the caller's.
  }
}

ChunkScan::~ChunkScan() { stop(); }

void ChunkScan::stop() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  slot_freed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

const ChunkResult* ChunkScan::next() {
  std::unique_lock lock(mutex_);
  // A pointer from next() stays valid until the following call, so only then is the slot handed
  // out before marked free for reuse.
  if (released_ < taken_) {  // the caller is done with the one before: its slot is free
    done_[released_ % window_] = false;
    ++released_;
    slot_freed_.notify_one();
  }
  for (;;) {
    if (taken_ == chunks_) return nullptr;
    const std::size_t slot = taken_ % window_;
    if (done_[slot]) {
      ++taken_;
      return &slots_[slot];
    }
    // The caller works rather than waits; once its chunk is done the loop checks the slot again.
    if (may_hand_out()) {  // check one more chunk here while the next is in work
      const std::size_t chunk = handed_out_++;
      lock.unlock();
      check_chunk(chunk, caller_, seen_);
      lock.lock();
      done_[chunk % window_] = true;
      continue;
    }
    // The next chunk is with a helper, and no other may be handed out.
    chunk_done_.wait(lock);
  }
}

void ChunkScan::merge_seen() {
  // Helpers must have joined before their seen arrays are read, or a helper could still be
  // marking.
  stop();  // no helper marks any more
  if (seen_ == nullptr) return;
  for (const Worker& helper : helpers_) {
    for (std::size_t i = 0; i < helper.seen.size(); ++i) seen_[i] |= helper.seen[i];
  }
}

void ChunkScan::help(Worker& worker) {
  std::uint64_t* const seen = seen_ != nullptr ? worker.seen.data() : nullptr;
  std::unique_lock lock(mutex_);
  for (;;) {
    // Helpers sleep until a slot is freed, all chunks are handed out, or stop() is called.
    slot_freed_.wait(lock, [&] { return stop_ || handed_out_ == chunks_ || may_hand_out(); });
    if (stop_ || handed_out_ == chunks_) return;
    const std::size_t chunk = handed_out_++;
    lock.unlock();
    check_chunk(chunk, worker, seen);
    lock.lock();
    done_[chunk % window_] = true;
    chunk_done_.notify_one();  // the caller, if it waits
  }
}

void ChunkScan::check_chunk(std::size_t chunk, Worker& worker, std::uint64_t* seen) {
  // The slot is this chunk's alone until it is marked done: the chunk that
  // used it before has been released.
  ChunkResult& result = slots_[chunk % window_];
  // Results are reset first, so a chunk that fails to read or scan is reported as not simple,
  // never with a stale count.
  result.simple = false;
  result.too_many_hits = false;
  result.cards = 0;
  result.cards_of_hits = {};
  result.hit_cards.clear();  // their room is kept
  result.checks.clear();
  if (text_columns_ && !result.text_columns) {  // pages made only as written
    result.text_columns.reset(
        new char[kMaxListedHits * HitColumns::kMostBytes + HitColumns::kRoom]);
  }
  std::size_t got = 0;
  const off_t at = begin_ + static_cast<off_t>(chunk * chunk_bytes_);
  // Short reads continue at the offset reached and EINTR is retried; end of file or any other
  // error stops with `got` short.
  while (got < chunk_bytes_) {
    const ssize_t read =
        ::pread(fd_, worker.buffer.get() + got, chunk_bytes_ - got, at + static_cast<off_t>(got));
    if (read > 0) {
      got += static_cast<std::size_t>(read);
    } else if (read == 0 || errno != EINTR) {
      break;
    }
  }
  // The zero padding after the bytes read lets the line scanner read a whole word past the last
  // line.
  std::memset(worker.buffer.get() + got, 0, kSixDigitLinesRoom);  // read past the lines
  // Only a whole chunk, or the last chunk, cut into complete seven-byte lines is scanned; any
  // other chunk stays not simple and the caller rechecks from there.
  if (got % 7 == 0 && (got == chunk_bytes_ || chunk + 1 == chunks_)) {
    scan(worker, got, seen, result);
  }
}

void ChunkScan::scan(Worker& worker, std::size_t size, std::uint64_t* seen,
                     ChunkResult& result) const {
  const std::size_t lines = size / 7;
  const std::size_t checked = seen != nullptr ? scan_lines<true>(worker, lines, seen, result)
                                              : scan_lines<false>(worker, lines, seen, result);
  // A line that is not six digits and an LF stops the scan early, which leaves `checked` below
  // `lines`.
  if (checked < lines || result.too_many_hits) return;  // not simple
  result.cards = lines;
  result.simple = true;
}

template <bool kSeen>
std::size_t ChunkScan::scan_lines(Worker& worker, std::size_t lines, std::uint64_t* seen,
                                  ChunkResult& result) const {
  const HitTable& hit_table = hit_table_;
  return visit_six_digit_lines(
      worker.buffer.get(), lines,
      [&](std::int32_t card, std::int32_t last_four, std::size_t index) [[gnu::always_inline]] {
        if constexpr (kSeen) {
          const auto number = static_cast<std::uint32_t>(card);
          seen[number / 64] |= std::uint64_t{1} << (number % 64);
        }
        // may_hit is a filter on the last four digits alone; add_hit does the full check and may
        // still find no hit.
        if (hit_table.may_hit(last_four)) [[unlikely]]
          add_hit(worker, static_cast<std::uint32_t>(index), card, last_four, result);
      });
}

void ChunkScan::add_hit(Worker& worker, std::uint32_t index, std::int32_t card,
                        std::int32_t last_four, ChunkResult& result) const {
  const std::uint8_t hits = hit_table_.hits(card, last_four);
  if (hits == 0) return;
  ++result.cards_of_hits[hits];
  if (!list_hits_) return;
  // Past the cap the chunk is flagged, and scan() then reports it as not simple.
  if (result.hit_cards.size() == kMaxListedHits) {
    result.too_many_hits = true;
    return;
  }
  if (text_columns_) {
    char* const columns = result.text_columns.get();
    // Each hit's columns start where the previous hit's columns ended; columns_end records that
    // end for ChunkResult::columns.
    const std::uint32_t start = result.hit_cards.empty() ? 0 : result.hit_cards.back().columns_end;
    const char* const end = worker.columns.put(
        columns + start, worker.buffer.get() + 7 * std::size_t{index}, card, last_four);
    result.hit_cards.push_back({index, card, static_cast<std::uint32_t>(end - columns)});
  } else {
    result.hit_cards.push_back({index, card, 0});
    result.checks.push_back(check_card(win_no_, card));
  }
}

}  // namespace tavelorin
