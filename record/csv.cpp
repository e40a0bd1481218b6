#include "record/csv.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace tavelorin {
namespace {

constexpr std::string_view kHeader =
    "順,時刻,番号,モード,1等,2等,3等,4等,1等の差,2等の差,3等の差,4等の差,重複,当選番号\r\n";

std::string_view mode_word(Mode mode) { return mode == Mode::kFamily ? "ファミリー" : "ビジネス"; }

template <typename Integer>
void append_integer(std::string& out, Integer value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

void append_csv_field(std::string& out, std::string_view field) {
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

std::string iso8601_local_time(std::int64_t time) {
  const std::time_t seconds = static_cast<std::time_t>(time);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return {};
  // ISO 8601 writes an offset in whole minutes, under 24 hours. An offset with
  // seconds (local mean time) is rounded to the nearest minute, and the time is
  // written in that offset, so that time and offset together still name the
  // exact instant; an offset the notation cannot hold is written as UTC.
  long offset_minutes = (local.tm_gmtoff + (local.tm_gmtoff < 0 ? -30 : 30)) / 60;
  if (offset_minutes <= -24 * 60 || offset_minutes >= 24 * 60) offset_minutes = 0;
  if (offset_minutes * 60 != local.tm_gmtoff) {
    const std::time_t shifted = static_cast<std::time_t>(time + offset_minutes * 60);
    if (gmtime_r(&shifted, &local) == nullptr) return {};
  }
  const long offset = offset_minutes < 0 ? -offset_minutes : offset_minutes;
  char text[64];
  const int length = std::snprintf(
      text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
      static_cast<long long>(local.tm_year) + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
      local.tm_min, local.tm_sec, offset_minutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return std::string(text, static_cast<std::size_t>(length));
}

void CsvWriter::append_header(std::string& out) { out.append(kHeader); }

void CsvWriter::append_row(std::string& out, const Entry& entry, std::string_view winning_numbers) {
  append_row(out, entry, winning_numbers, entry.order, entry.duplicate_of);
}

void CsvWriter::append_row(std::string& out, const Entry& entry, std::string_view winning_numbers,
                           std::uint64_t order, std::uint64_t duplicate_of) {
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
  for (int k = 1; k <= kPrizeClasses; ++k) {
    out.push_back(',');
    out.append(verdict_word(entry.verdicts[k]));
  }
  for (int k = 1; k <= kPrizeClasses; ++k) {
    out.push_back(',');
    if (entry.has_distances()) append_integer(out, entry.distances[k]);
  }
  out.push_back(',');
  if (duplicate_of != 0) append_integer(out, duplicate_of);
  out.push_back(',');
  append_csv_field(out, winning_numbers);
  out.append("\r\n");
}

void CsvWriter::append_rows(std::string& out, const Sitting& sitting) {
  for (std::size_t i = 0; i < sitting.size(); ++i) {
    const Entry entry = sitting.entry(i);
    append_row(out, entry, sitting.drawing(entry.drawing).text);
  }
}

}  // namespace tavelorin
