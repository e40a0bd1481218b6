/*
 * Builds the record's CSV into a caller's string: one fixed header, then one row per entry. A row
 * holds the order, the cached local time, the number, the mode, four verdicts, four distances, a
 * duplicate mark and the quoted winning numbers.
 */
#include "record/csv.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace tavelorin {
namespace {

constexpr std::string_view kHeader =
    "順,時刻,番号,モード,1等,2等,3等,4等,1等の差,2等の差,3等の差,4等の差,重複,当選番号\r\n";

template <typename Integer>
void append_integer(std::string& out, Integer value) {
  // Twenty-four characters hold any 64-bit integer with its sign.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

void append_csv_field(std::string& out, std::string_view field) {
  // Other fields are wrapped in quotes, each quote doubled: a"b becomes "a""b".
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(field);
    return;
  }
  out.push_back('"');
  for (char c : field) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void CsvWriter::append_header(std::string& out) { out.append(kHeader); }

void CsvWriter::append_row(std::string& out, const Entry& entry, std::string_view winning_numbers) {
  append_row(out, entry, winning_numbers, entry.order, entry.duplicate_of);
}

void CsvWriter::append_row(std::string& out, const Entry& entry, std::string_view winning_numbers,
                           std::uint64_t order, std::uint64_t duplicate_of) {
  // The empty text marks that nothing has been converted yet, so a first entry whose time is 0,
  // the default of last_time_, is still converted.
  if (last_time_text_.empty() || entry.time != last_time_) {
    last_time_ = entry.time;
    last_time_text_ = iso8601_local_time(entry.time);
  }
  append_integer(out, order);
  out.push_back(',');
  out.append(last_time_text_);
  out.push_back(',');
  out.append(entry.number.data(), entry.number.size());
  out.push_back(',');
  out.append(mode_word(entry.mode));
  // Verdicts and distances are indexed by prize class from 1.
  for (int k = 1; k <= kPrizeClasses; ++k) {
    out.push_back(',');
    out.append(verdict_word(entry.verdicts[k]));
  }
  for (int k = 1; k <= kPrizeClasses; ++k) {
    out.push_back(',');
    // Without distances the fields stay empty, but their commas are still written, so every row
    // has the same number of columns.
    if (entry.has_distances()) append_integer(out, entry.distances[k]);
  }
  out.push_back(',');
  // 0 means no earlier duplicate and leaves the field empty.
  if (duplicate_of != 0) append_integer(out, duplicate_of);
  out.push_back(',');
  append_csv_field(out, winning_numbers);
  out.append("\r\n");
}

void CsvWriter::append_rows(std::string& out, const Sitting& sitting) {
  for (std::size_t i = 0; i < sitting.size(); ++i) {
    // The entry's drawing index picks the stored text of its drawing.
    const Entry entry = sitting.entry(i);
    append_row(out, entry, sitting.drawing(entry.drawing).text);
  }
}

}  // namespace tavelorin
