#include "cli/chunk_scan.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/line_reader.h"
#include "cli/text_format.h"

namespace tavelorin {

ChunkScan::ChunkScan(int fd, off_t begin, off_t end, const WinNoTable& win_no,
                     const HitTable& hit_table, bool list_hits, bool text_columns, bool mark_seen,
                     unsigned threads, std::size_t chunk_bytes)
    : fd_(fd),
      begin_(begin),
      chunk_bytes_(chunk_bytes),
      chunks_(end > begin ? (static_cast<std::size_t>(end - begin) + chunk_bytes - 1) / chunk_bytes
                          : 0),
      win_no_(win_no),
      hit_table_(hit_table),
      list_hits_(list_hits),
      text_columns_(text_columns),
      mark_seen_(mark_seen),
      window_(2 * threads),
      slots_(window_),
      done_(window_, false),
      seen_(threads) {
  try {
    for (unsigned t = 0; t < threads; ++t) {
      if (mark_seen_) seen_[t].assign(1000000 / 64 + 1, 0);
      threads_.emplace_back(&ChunkScan::work, this, t);
    }
  } catch (...) {  // no thread to be had (a limit on processes), or no memory
    stop();
    throw;
  }
}

ChunkScan::~ChunkScan() { stop(); }

void ChunkScan::stop() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

const ChunkResult* ChunkScan::next() {
  std::unique_lock lock(mutex_);
  if (taken_ > 0) {  // the caller is done with the one before: its slot is free
    done_[(taken_ - 1) % window_] = false;
    changed_.notify_all();
  }
  if (taken_ == chunks_) return nullptr;
  const std::size_t slot = taken_ % window_;
  changed_.wait(lock, [&] { return done_[slot]; });
  ++taken_;
  return &slots_[slot];
}

void ChunkScan::merge_seen(std::vector<std::uint64_t>& seen) {
  for (const std::vector<std::uint64_t>& marks : seen_) {
    for (std::size_t i = 0; i < marks.size() && i < seen.size(); ++i) seen[i] |= marks[i];
  }
}

void ChunkScan::work(unsigned thread) {
  // Eight bytes more, read as the last line's eighth byte.
  std::vector<char> buffer(chunk_bytes_ + sizeof(std::uint64_t), 0);
  std::uint64_t* const seen = mark_seen_ ? seen_[thread].data() : nullptr;
  for (;;) {
    std::size_t chunk;
    {
      std::unique_lock lock(mutex_);
      // A chunk is handed out only when its slot is free: the caller has taken
      // the chunk that used it before.
      changed_.wait(lock, [&] {
        return stop_ || handed_out_ == chunks_ || handed_out_ < taken_ + window_ - 1;
      });
      if (stop_ || handed_out_ == chunks_) return;
      chunk = handed_out_++;
    }
    ChunkResult& result = slots_[chunk % window_];
    result.simple = false;  // what the slot held before is done with; its room is kept
    result.cards = 0;
    result.cards_of_hits = {};
    result.hit_cards.clear();
    result.text_columns.clear();
    std::size_t got = 0;
    const off_t at = begin_ + static_cast<off_t>(chunk * chunk_bytes_);
    while (got < chunk_bytes_) {
      const ssize_t read =
          ::pread(fd_, buffer.data() + got, chunk_bytes_ - got, at + static_cast<off_t>(got));
      if (read > 0) {
        got += static_cast<std::size_t>(read);
      } else if (read == 0 || errno != EINTR) {
        break;
      }
    }
    if (got % 7 == 0 && (got == chunk_bytes_ || chunk + 1 == chunks_)) {
      scan(buffer.data(), got, seen, result);
    }
    {
      const std::lock_guard lock(mutex_);
      done_[chunk % window_] = true;
    }
    changed_.notify_all();
  }
}

void ChunkScan::scan(const char* bytes, std::size_t size, std::uint64_t* seen,
                     ChunkResult& result) const {
  const std::size_t lines = size / 7;
  for (std::size_t i = 0; i < lines; ++i) {
    std::uint64_t word;
    std::memcpy(&word, bytes + 7 * i, sizeof word);
    const SixDigitLine line = six_digit_line(word);
    if (line.card == 0) return;  // not simple
    const std::uint8_t hits = hit_table_.hits(line.card, line.last_four);
    if (seen != nullptr) {
      const auto card = static_cast<std::uint32_t>(line.card);
      seen[card / 64] |= std::uint64_t{1} << (card % 64);
    }
    if (hits != 0) [[unlikely]] {
      ++result.cards_of_hits[hits];
      if (list_hits_) {
        HitCard hit{static_cast<std::uint32_t>(i), line.card, check_card(win_no_, line.card), 0};
        if (text_columns_) {
          char room[kTextRowRoom];
          result.text_columns.append(
              room, put_text_row_columns(room, six_digit_number(line.card), hit.check));
          hit.columns_end = static_cast<std::uint32_t>(result.text_columns.size());
        }
        result.hit_cards.push_back(hit);
      }
    }
  }
  result.cards = lines;
  result.simple = true;
}

}  // namespace tavelorin
