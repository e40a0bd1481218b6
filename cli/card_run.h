#pragma once
// The cards of one run of tavelorin-check, checked one after another: their
// totals, their duplicate marks, and the rows written for them by a row policy
// (cli/row_writers.h).
#include <array>
#include <cstdint>
#include <vector>

#include "cli/chunk_scan.h"
#include "cli/hit_table.h"
#include "cli/row_writers.h"
#include "cli/zero_words.h"
#include "record/summary.h"

namespace tavelorin {

// What the cards of a run add up to.
class CardCounts {
 public:
  // The duplicates among the cards are counted only when `count_duplicates`
  // (for the totals printed); else totals().duplicates stays 0 and no card pays
  // for marking itself seen.
  explicit CardCounts(bool count_duplicates);

  // Goes on as a run that has counted `cards` cards already: the next card's
  // 順 is cards + 1 (a run of billions of cards, without checking them).
  void count_from(std::uint64_t cards) { cards_ = cards; }

  Totals totals() const;

 protected:
  bool count_duplicates_;
  // One bit per number 0..999999, set once it is checked: the cards that are
  // no duplicate are the bits set. Empty when duplicates are not counted.
  ZeroWords seen_;
  std::uint64_t cards_ = 0;
  // Cards by the classes they hit (bit k-1 for class k), for the wins per
  // class; cards that hit nothing are not counted here.
  std::array<std::uint64_t, 16> cards_of_hits_{};
};

template <typename RowWriter>
class CardRun : public CardCounts {
 public:
  static constexpr bool kEveryCardARow = RowWriter::kMissRows;

  template <typename... WriterArguments>
  CardRun(const WinNoTable& win_no, bool count_duplicates, WriterArguments&&... arguments)
      : CardCounts(count_duplicates),
        win_no_(win_no),
        hit_table_(win_no),
        rows_(win_no, std::forward<WriterArguments>(arguments)...) {}

  RowWriter& rows() { return rows_; }

  // Checks each card (1..999999) that `for_each_card` hands to the callback
  // it is given, with its last four digits and its place among them (from 0);
  // for_each_card returns how many it handed over.
  template <typename ForEachCard>
  void check_each(ForEachCard for_each_card) {
    if (count_duplicates_) return check_each<true>(for_each_card);
    return check_each<false>(for_each_card);
  }

  // Checks the lines of a regular file, bytes [begin, end) of `fd`, by this
  // thread and `helpers` more at once, as long as they are six digits and an
  // LF each (see ChunkScan); returns how many lines it checked, from `begin`.
  // The rest, from begin + 7 * lines, is the caller's to read the plain way.
  // Not for rows of every card: the rows are written here, by this thread,
  // and the helpers would only wait for it.
  std::uint64_t check_file(int fd, off_t begin, off_t end, unsigned helpers,
                           std::size_t chunk_bytes) {
    static_assert(!RowWriter::kMissRows);
    ChunkScan scan(fd, begin, end, win_no_, hit_table_, RowWriter::kHitRows,
                   RowWriter::kTextColumns, count_duplicates_ ? seen_.data() : nullptr, helpers,
                   chunk_bytes);
    std::uint64_t lines = 0;
    while (const ChunkResult* chunk = scan.next()) {
      if (!chunk->simple) break;
      std::uint32_t columns_start = 0;
      const std::size_t hits = chunk->hit_cards.size();
      for (std::size_t i = 0; i < hits; ++i) {
        if (i + kPrefetchAhead < hits) rows_.prefetch(chunk->hit_cards[i + kPrefetchAhead].card);
        const HitCard& hit = chunk->hit_cards[i];
        if constexpr (RowWriter::kTextColumns) {
          rows_.row_from_columns(hit.card, cards_ + hit.index + 1,
                                 chunk->columns(columns_start, hit.columns_end));
          columns_start = hit.columns_end;
        } else {
          rows_.row(hit.card, cards_ + hit.index + 1, chunk->checks[i]);
        }
      }
      cards_ += chunk->cards;
      lines += chunk->cards;
      for (std::size_t k = 0; k < cards_of_hits_.size(); ++k)
        cards_of_hits_[k] += chunk->cards_of_hits[k];
    }
    scan.merge_seen();
    return lines;
  }

  // Rows ahead whose first-row slots are fetched before their turn.
  static constexpr std::size_t kPrefetchAhead = 8;

  // Checks the cards first .. first + count - 1 (all 1..999999).
  void check(std::int32_t first, std::int32_t count) {
    check_each([&](auto check_one) {
      for (std::int32_t i = 0; i < count; ++i) check_one(first + i, (first + i) % 10000, i);
      return static_cast<std::size_t>(count);
    });
  }

 private:
  // One loop for each row policy, with or without the seen marks. A card's 順
  // comes from its place, not from a counter that the loop would keep in
  // memory (the seen marks are stores of the same type): each card would wait
  // for the store of the one before.
  template <bool kSeen, typename ForEachCard>
  void check_each(ForEachCard& for_each_card) {
    const std::uint64_t before = cards_;
    std::uint64_t* const seen = seen_.data();
    const std::size_t checked =
        for_each_card([&, before](std::int32_t card, std::int32_t last_four, std::size_t index)
                          [[gnu::always_inline]] {
                            const std::uint8_t hits = hit_table_.hits(card, last_four);
                            if constexpr (kSeen) {
                              const auto number = static_cast<std::uint32_t>(card);
                              seen[number / 64] |= std::uint64_t{1} << (number % 64);
                            }
                            if (hits != 0) [[unlikely]] {
                              ++cards_of_hits_[hits];
                              if constexpr (RowWriter::kHitRows)
                                rows_.row(card, before + index + 1);
                            } else if constexpr (RowWriter::kMissRows) {
                              rows_.row(card, before + index + 1);
                            }
                          });
    cards_ = before + checked;
  }

  const WinNoTable& win_no_;
  HitTable hit_table_;
  RowWriter rows_;
};

}  // namespace tavelorin
