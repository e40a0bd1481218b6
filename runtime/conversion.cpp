#include "runtime/conversion.h"

#include <optional>

#include "runtime/errors.h"

namespace tavelorin {

namespace {

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "$" already consumed. Leading zeros are free; at most eight digits may follow them,
// so the value always fits the 32-bit pattern.
std::optional<std::int32_t> parse_hex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t pattern = 0;
  int significant = 0;
  for (char c : digits) {
    const int value = hex_digit_value(c);
    if (value < 0) return std::nullopt;
    if (significant == 0 && value == 0) continue;
    if (++significant > 8) return std::nullopt;
    pattern = (pattern << 4) | static_cast<std::uint32_t>(value);
  }
  return static_cast<std::int32_t>(pattern);  // $80000000 and up are negative
}

std::optional<std::int32_t> parse_decimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // The magnitude is held in 64 bits and checked after every digit, so it never
  // grows past 2^31 whatever the number of digits.
  const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
  std::int64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

std::int32_t str_to_int(std::string_view text) {
  std::string_view rest = text;
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  std::optional<std::int32_t> value;
  if (!rest.empty() && rest.front() == '$') {
    value = parse_hex(rest.substr(1));
  } else {
    value = parse_decimal(rest);
  }
  if (!value) throw ConversionError(std::string(text));
  return *value;
}

std::string int_to_str(std::int32_t value) { return std::to_string(value); }

std::string right_align6(std::string_view text) {
  std::string aligned;
  if (text.size() < 6) aligned.assign(6 - text.size(), ' ');
  aligned += text;
  return aligned;
}

std::string trim(std::string_view text) {
  auto is_blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace tavelorin
