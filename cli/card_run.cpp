#include "cli/card_run.h"

#include <bit>

#include "cli/text_format.h"

namespace tavelorin {

CardRun::CardRun(const WinNoTable& win_no, Rows rows, RowFormat format, Output* rows_out,
                 bool count_duplicates)
    : win_no_(win_no),
      hit_table_(win_no),
      rows_(rows),
      format_(format),
      rows_out_(rows_out),
      first_hit_rows_(win_no),
      count_duplicates_(count_duplicates),
      seen_(count_duplicates ? 1000000 / 64 + 1 : 0, 0) {}

Totals CardRun::totals() const {
  Totals totals;
  totals.cards = cards_;
  for (unsigned hits = 1; hits < cards_of_hits_.size(); ++hits) {
    for (int k = 1; k <= kPrizeClasses; ++k) {
      if ((hits >> (k - 1)) & 1) totals.wins[k] += cards_of_hits_[hits];
    }
  }
  if (count_duplicates_) {
    std::uint64_t distinct = 0;
    for (const std::uint64_t word : seen_) distinct += static_cast<unsigned>(std::popcount(word));
    totals.duplicates = cards_ - distinct;
  }
  return totals;
}

void CardRun::write_row(std::int32_t card, std::uint64_t order) {
  const FamilyCheck check = check_card(win_no_, card);
  const std::uint64_t duplicate_of = rows_ == Rows::kHits ? first_hit_rows_.first_order(card, order)
                                                          : first_rows_.first_order(card, order);
  if (format_ == RowFormat::kCsv) {
    Entry entry = family_entry(card, check);
    entry.time = time_;
    csv_.append_row(rows_out_->text(), entry, order, duplicate_of);
  } else {
    char row[kTextRowRoom];
    rows_out_->text().append(row, put_text_row(row, six_digit_number(card), check, duplicate_of));
  }
  rows_out_->written();
}

}  // namespace tavelorin
