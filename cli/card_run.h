#pragma once
// The cards of one run of tavelorin-check, checked one after another: their
// totals, their duplicate marks, and the rows printed for them.
#include <cstdint>
#include <string>
#include <vector>

#include "cli/hit_rows.h"
#include "cli/hit_table.h"
#include "cli/output.h"
#include "record/csv.h"
#include "record/summary.h"

namespace tavelorin {

enum class Rows { kAll, kHits, kNone };
enum class RowFormat { kText, kCsv };

class CardRun {
 public:
  // Rows go to `rows` (when rows != kNone): appended to its text, which is
  // passed on as it grows.
  CardRun(const WinNoTable& win_no, Rows rows, RowFormat format, Output* rows_out);

  // The time that the entries checked from now on carry (seconds since the epoch).
  void set_time(std::int64_t time) { time_ = time; }

  // Checks the cards first .. first + count - 1 (all 1..999999).
  void check(std::int32_t first, std::int32_t count) {
    for (std::int32_t card = first; card < first + count; ++card) check_one(card);
  }

  void check_one(std::int32_t card) {
    const std::uint8_t hits = hit_table_.hits(card);
    ++cards_of_hits_[hits];
    auto& word = seen_[static_cast<std::uint32_t>(card) / 64];
    const std::uint64_t bit = std::uint64_t{1} << (static_cast<std::uint32_t>(card) % 64);
    duplicates_ += (word & bit) != 0;
    word |= bit;
    // 順 counts in 32 bits, as the record does; it wraps after 4294967295 cards.
    ++order_;
    if (rows_ == Rows::kAll || (rows_ == Rows::kHits && hits != 0)) write_row(card);
  }

  Totals totals() const;

 private:
  void write_row(std::int32_t card);

  const WinNoTable& win_no_;
  HitTable hit_table_;
  Rows rows_;
  RowFormat format_;
  Output* rows_out_;
  CsvWriter csv_;
  // The 順 of each number's first row. With --hits only hit cards are rows; a
  // number that repeats has the same verdicts, so its first row is its first
  // card all the same, and the small table of hit cards serves.
  DuplicateTracker first_rows_;
  HitRows first_hit_rows_;
  std::vector<std::uint64_t> seen_;  // one bit per number 0..999999: counted already
  // Cards by the classes they hit (bit k-1 for class k): the wins per class.
  std::array<std::uint64_t, 16> cards_of_hits_{};
  std::uint64_t duplicates_ = 0;
  std::uint32_t order_ = 0;
  std::int64_t time_ = 0;
};

}  // namespace tavelorin
