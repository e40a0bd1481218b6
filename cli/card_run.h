#pragma once
// The cards of one run of tavelorin-check, checked one after another: their
// totals, their duplicate marks, and the rows printed for them.
#include <array>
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
  // passed on as it grows. The duplicates among the cards are counted only when
  // `count_duplicates` (for the totals printed); else totals().duplicates stays 0
  // and no card pays for marking itself seen.
  CardRun(const WinNoTable& win_no, Rows rows, RowFormat format, Output* rows_out,
          bool count_duplicates);

  // Goes on as a run that has counted `cards` cards already: the next card's
  // 順 is cards + 1 (a run of billions of cards, without checking them).
  void count_from(std::uint64_t cards) { cards_ = cards; }

  // The time that the entries checked from now on carry (seconds since the epoch).
  void set_time(std::int64_t time) { time_ = time; }

  // Checks each card (1..999999) that `for_each_card` hands to the callback
  // it is given, with its last four digits. The count of cards lives in a local for the while,
  // where the loop keeps it in a register: a counter in memory would make each card wait for the
  // store of the one before.
  template <typename ForEachCard>
  void check_each(ForEachCard for_each_card) {
    if (count_duplicates_) return check_each<true>(for_each_card);
    return check_each<false>(for_each_card);
  }

  // Checks the cards first .. first + count - 1 (all 1..999999).
  void check(std::int32_t first, std::int32_t count) {
    check_each([&](auto check_one) {
      for (std::int32_t card = first; card < first + count; ++card) check_one(card, card % 10000);
    });
  }

  Totals totals() const;

 private:
  // One loop for each kind of rows, with or without the seen marks, so that no
  // card asks which kind it is.
  template <bool kSeen, typename ForEachCard>
  void check_each(ForEachCard& for_each_card) {
    switch (rows_) {
      case Rows::kAll:
        return check_each<Rows::kAll, kSeen>(for_each_card);
      case Rows::kHits:
        return check_each<Rows::kHits, kSeen>(for_each_card);
      case Rows::kNone:
        return check_each<Rows::kNone, kSeen>(for_each_card);
    }
  }

  template <Rows kRows, bool kSeen, typename ForEachCard>
  void check_each(ForEachCard& for_each_card) {
    std::uint64_t cards = cards_;
    std::uint64_t* const seen = seen_.data();
    for_each_card([&](std::int32_t card, std::int32_t last_four) {
      ++cards;
      const std::uint8_t hits = hit_table_.hits(card, last_four);
      if constexpr (kSeen) {
        seen[static_cast<std::uint32_t>(card) / 64] |= std::uint64_t{1}
                                                       << (static_cast<std::uint32_t>(card) % 64);
      }
      if (hits != 0) [[unlikely]] {
        ++cards_of_hits_[hits];
        if (kRows != Rows::kNone) write_row(card, cards);
      } else if (kRows == Rows::kAll) {
        write_row(card, cards);
      }
    });
    cards_ = cards;
  }

  // `order` counts the cards so far, this one included: the row's 順.
  void write_row(std::int32_t card, std::uint64_t order);

  const WinNoTable& win_no_;
  HitTable hit_table_;
  Rows rows_;
  RowFormat format_;
  Output* rows_out_;
  CsvWriter csv_;
  // The 順 of each number's first row. With --hits only hit cards are rows; a
  // number that repeats has the same verdicts, so its first row is its first
  // card all the same, and the small table of hit cards serves.
  FirstRows first_rows_;
  HitRows first_hit_rows_;
  bool count_duplicates_;
  // One bit per number 0..999999, set once it is checked: the cards that are
  // no duplicate are the bits set. Empty when duplicates are not counted.
  std::vector<std::uint64_t> seen_;
  std::uint64_t cards_ = 0;
  // Cards by the classes they hit (bit k-1 for class k), for the wins per
  // class; cards that hit nothing are not counted here.
  std::array<std::uint64_t, 16> cards_of_hits_{};
  std::int64_t time_ = 0;
};

}  // namespace tavelorin
