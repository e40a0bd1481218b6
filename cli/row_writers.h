#pragma once
// The rows of tavelorin-check, as policies of the card loop (cli/card_run.h):
// which cards are rows (every card, hit cards, none) and how a row is written
// (text for a person, the record's CSV). The loop asks a policy at compile
// time which cards it takes; it never asks per card which kind it is.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "checks/card_check.h"
#include "cli/hit_rows.h"
#include "cli/output.h"
#include "cli/text_format.h"
#include "record/csv.h"
#include "record/workbook.h"

namespace tavelorin {

// Rows for a person (put_text_row).
class TextRows {
 public:
  // A row from its columns made already (put_text_row_columns).
  static void write_from_columns(std::string& out, std::string_view columns,
                                 std::uint64_t duplicate_of) {
    out.append(columns);
    char end[kTextRowRoom];
    out.append(end, put_text_row_end(end, duplicate_of));
  }
  void set_time(std::int64_t) {}
  void header(std::string&) {}
  void write(std::string& out, std::int32_t card, const FamilyCheck& check, std::uint64_t,
             std::uint64_t duplicate_of) {
    char row[kTextRowRoom];
    out.append(row, put_text_row(row, six_digit_number(card), check, duplicate_of));
  }
};

// The record's CSV rows, each with the time its card arrived and the winning
// numbers of the run (winning_numbers_text).
class CsvRows {
 public:
  explicit CsvRows(std::string winning_numbers) : winning_numbers_(std::move(winning_numbers)) {}
  void set_time(std::int64_t time) { time_ = time; }
  void header(std::string& out) { CsvWriter::append_header(out); }
  void write(std::string& out, std::int32_t card, const FamilyCheck& check, std::uint64_t order,
             std::uint64_t duplicate_of) {
    Entry entry = family_entry(card, check);
    entry.time = time_;
    csv_.append_row(out, entry, winning_numbers_, order, duplicate_of);
  }

 private:
  CsvWriter csv_;
  std::string winning_numbers_;
  std::int64_t time_ = 0;
};

// The rows of a workbook, which builds its file itself: nothing goes to the
// byte output.
class WorkbookRows {
 public:
  WorkbookRows(WorkbookWriter& workbook, std::string winning_numbers)
      : workbook_(&workbook), winning_numbers_(std::move(winning_numbers)) {}
  void set_time(std::int64_t time) { time_ = time; }
  void header(std::string&) {}
  void write(std::string&, std::int32_t card, const FamilyCheck& check, std::uint64_t order,
             std::uint64_t duplicate_of) {
    Entry entry = family_entry(card, check);
    entry.time = time_;
    workbook_->append_row(entry, winning_numbers_, order, duplicate_of);
  }

 private:
  WorkbookWriter* workbook_;
  std::string winning_numbers_;
  std::int64_t time_ = 0;
};

// No rows (--summary on standard output).
class NoRows {
 public:
  static constexpr bool kHitRows = false;
  static constexpr bool kMissRows = false;
  static constexpr bool kTextColumns = false;
  template <typename... Unused>
  explicit NoRows(const WinNoTable&, Unused&&...) {}
  void set_time(std::int64_t) {}
  void header() {}
  void row(std::int32_t, std::uint64_t) {}
  void row(std::int32_t, std::uint64_t, const FamilyCheck&) {}
  void row_from_columns(std::int32_t, std::uint64_t, std::string_view) {}
  void prefetch(std::int32_t) const {}
};

// A row for each card that `FirstTable` keeps (FirstRows: every card; HitRows:
// the cards that hit some class), in `Format`, with the 順 of the number's first
// row when it had one.
template <typename Format, typename FirstTable>
class RowsOf {
 public:
  static constexpr bool kHitRows = true;
  static constexpr bool kMissRows = std::is_same_v<FirstTable, FirstRows>;
  static constexpr bool kTextColumns = std::is_same_v<Format, TextRows>;

  RowsOf(const WinNoTable& win_no, Output& out, Format format = {})
      : win_no_(win_no), out_(out), format_(std::move(format)), first_(make_first()) {}

  void set_time(std::int64_t time) { format_.set_time(time); }
  void header() { format_.header(out_.text()); }
  // `order` counts the cards so far, this one included: the row's 順.
  void row(std::int32_t card, std::uint64_t order) { row(card, order, check_card(win_no_, card)); }
  // A row of this card will come soon.
  void prefetch(std::int32_t card) const {
    if constexpr (std::is_same_v<FirstTable, HitRows>) first_.prefetch(card);
  }
  // A text row from its columns made already.
  void row_from_columns(std::int32_t card, std::uint64_t order, std::string_view columns) {
    TextRows::write_from_columns(out_.text(), columns, first_.first_order(card, order));
    out_.written();
  }
  // The same for a card checked already.
  void row(std::int32_t card, std::uint64_t order, const FamilyCheck& check) {
    format_.write(out_.text(), card, check, order, first_.first_order(card, order));
    out_.written();
  }

 private:
  FirstTable make_first() const {
    if constexpr (std::is_constructible_v<FirstTable, const WinNoTable&>) {
      return FirstTable(win_no_);
    } else {
      return FirstTable();
    }
  }

  const WinNoTable& win_no_;
  Output& out_;
  Format format_;
  FirstTable first_;
};

template <typename Format>
using AllRows = RowsOf<Format, FirstRows>;
template <typename Format>
using HitRowsOnly = RowsOf<Format, HitRows>;

}  // namespace tavelorin
