#include "record/local_time.h"

#include <cstdio>

namespace tavelorin {

std::optional<std::tm> local_time(std::int64_t time) {
  const auto seconds = static_cast<std::time_t>(time);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return std::nullopt;
  return local;
}

std::string date_time_text(std::int64_t time) {
  const std::optional<std::tm> local = local_time(time);
  if (!local) return {};
  char text[64];
  const int length = std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d:%02d",
                                   static_cast<long long>(local->tm_year) + 1900, local->tm_mon + 1,
                                   local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec);
  return std::string(text, static_cast<std::size_t>(length));
}

std::string file_stamp(std::int64_t time) {
  const std::optional<std::tm> local = local_time(time);
  if (!local) return {};
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &*local);
  return text;
}

std::string iso8601_local_time(std::int64_t time) {
  const std::optional<std::tm> converted = local_time(time);
  if (!converted) return {};
  std::tm local = *converted;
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

}  // namespace tavelorin
