#include "cli/card_run.h"

#include "cli/text_format.h"

namespace tavelorin {

CardRun::CardRun(const WinNoTable& win_no, Rows rows, RowFormat format, Output* rows_out)
    : win_no_(win_no),
      hit_table_(win_no),
      rows_(rows),
      format_(format),
      rows_out_(rows_out),
      first_hit_rows_(win_no),
      seen_(1000000 / 64 + 1, 0) {}

Totals CardRun::totals() const {
  Totals totals;
  for (unsigned hits = 0; hits < cards_of_hits_.size(); ++hits) {
    totals.cards += cards_of_hits_[hits];
    for (int k = 1; k <= kPrizeClasses; ++k) {
      if ((hits >> (k - 1)) & 1) totals.wins[k] += cards_of_hits_[hits];
    }
  }
  totals.duplicates = duplicates_;
  return totals;
}

void CardRun::write_row(std::int32_t card) {
  Entry entry = family_entry(card, check_card(win_no_, card));
  entry.order = order_;
  entry.time = time_;
  entry.duplicate_of = rows_ == Rows::kHits ? first_hit_rows_.first_order(card, order_)
                                            : first_rows_.first_order(entry.number, order_);
  if (format_ == RowFormat::kCsv) {
    csv_.append_row(rows_out_->text(), entry);
  } else {
    append_text_row(rows_out_->text(), entry);
  }
  rows_out_->written();
}

}  // namespace tavelorin
