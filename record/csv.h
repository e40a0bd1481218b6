#pragma once
// The record's CSV, written by this one code for the window's 「CSV保存」 and for
// tavelorin-check. RFC 4180: fields separated by commas, every row ended by
// CR LF, a field quoted only when it holds a comma, a double quote, CR or LF
// (a quote inside doubled). UTF-8. One header row, then one row per entry:
//
//   順,時刻,番号,モード,1等,2等,3等,4等,1等の差,2等の差,3等の差,4等の差,重複,当選番号
//   1,2026-12-12T21:43:11+09:00,123443,ファミリー,おしい,はずれ,はずれ,あたり,13,11098,878,0,,123456
//   999999 12345 4321 8642 07 27 43
//
// - 時刻: the local time, ISO 8601 with the offset from UTC;
// - 番号: six places, '*' for an untyped business-mode place;
// - モード: ファミリー or ビジネス;
// - n等: あたり, はずれ, おしい, or empty for an undecided class;
// - n等の差: the near-miss distance, empty in business mode;
// - 重複: the 順 of the first entry with the same number checked against the
//   same winning numbers, empty if none;
// - 当選番号: the winning numbers the row was checked against, as
//   winning_numbers_text writes them (record/drawing.h).
//
// A file starts with the byte order mark (spreadsheets read it as UTF-8);
// standard output does not.
#include <cstdint>
#include <string>
#include <string_view>

#include "record/entry.h"
#include "record/local_time.h"
#include "record/sitting.h"

namespace tavelorin {

inline constexpr std::string_view kCsvByteOrderMark = "\xEF\xBB\xBF";

// Appends rows to a caller's buffer, so that a stream of any length is written
// through one buffer that the caller flushes: once the buffer has room for a
// row, appending it allocates nothing.
class CsvWriter {
 public:
  static void append_header(std::string& out);
  // `winning_numbers`: the 当選番号 of the row (winning_numbers_text).
  void append_row(std::string& out, const Entry& entry, std::string_view winning_numbers);
  // The same row with its 順 and duplicate mark counted in 64 bits, as a run of
  // tavelorin-check counts its cards, in place of the entry's own.
  void append_row(std::string& out, const Entry& entry, std::string_view winning_numbers,
                  std::uint64_t order, std::uint64_t duplicate_of);
  // Every entry of a record, each with the 当選番号 of its drawing.
  void append_rows(std::string& out, const Sitting& sitting);

 private:
  // The last time written and its text: the entries of a sitting or a run
  // mostly share their second, and the conversion to local time is the
  // row's dearest step.
  std::int64_t last_time_ = 0;
  std::string last_time_text_;
};

// Appends one field, quoted where RFC 4180 needs it.
void append_csv_field(std::string& out, std::string_view field);

}  // namespace tavelorin
