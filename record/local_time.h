#pragma once
// A moment of the record (seconds since the epoch) in local time, as the record
// window's table, the CSV, the workbook and the offered file names write it.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace tavelorin {

// The local time broken down; none for a time the C library cannot convert.
std::optional<std::tm> local_time(std::int64_t time);

// "2026-12-12 21:43:11", as the record window's table shows it; empty for a time
// that cannot be converted.
std::string date_time_text(std::int64_t time);

// "20261212-214311", for a file name; empty for a time that cannot be converted.
std::string file_stamp(std::int64_t time);

// The local time in ISO 8601 with the offset: "2026-12-12T21:43:11+09:00". An
// offset with seconds is rounded to the nearest minute and the time written in
// that offset, so that the text names the exact instant; an offset of 24 hours or
// more, which ISO 8601 cannot write, gives the time in UTC (+00:00). Empty for a
// time that cannot be converted.
std::string iso8601_local_time(std::int64_t time);

}  // namespace tavelorin
