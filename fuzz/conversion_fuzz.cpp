// The integer conversion against a model of its rules written here, apart from
// the code: str_to_int accepts exactly the texts the model accepts, with the same
// value, and a refusal carries the whole text in its message. Number to text
// gives plain decimal that converts back, and trimming and "%6s" keep their
// shapes on any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/conversion.h"
#include "runtime/errors.h"

namespace {

// "' は整数ではありません" in CP932, typed from the code page's table.
constexpr std::string_view kNotAnIntegerTail =
    "' \x82\xCD\x90\xAE\x90\x94\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";

void require(bool condition) {
  if (!condition) std::abort();
}

bool is_decimal(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (is_decimal(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The digits after any leading zeros.
std::string_view significant(std::string_view digits) {
  const auto first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

// Leading spaces (0x20 only), then "$" and one or more hex digits of which at most
// eight are significant, taken as a 32-bit pattern; or an optional sign and one or
// more decimal digits within the signed 32-bit range. Nothing after the digits.
std::optional<std::int32_t> model(std::string_view text) {
  const auto start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(start);

  if (rest.front() == '$') {
    const std::string_view digits = rest.substr(1);
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
      if (hex_value(c) < 0) return std::nullopt;
    }
    const std::string_view value_digits = significant(digits);
    if (value_digits.size() > 8) return std::nullopt;
    std::uint32_t pattern = 0;
    for (char c : value_digits) pattern = pattern * 16 + static_cast<std::uint32_t>(hex_value(c));
    return static_cast<std::int32_t>(pattern);
  }

  bool negative = false;
  if (rest.front() == '+' || rest.front() == '-') {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  if (rest.empty()) return std::nullopt;
  for (char c : rest) {
    if (!is_decimal(c)) return std::nullopt;
  }
  const std::string_view value_digits = significant(rest);
  if (value_digits.size() > 10) return std::nullopt;  // past 9999999999: out of range anyway
  std::int64_t magnitude = 0;
  for (char c : value_digits) magnitude = magnitude * 10 + (c - '0');
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

bool is_blank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

void check_conversion(const std::string& text) {
  const std::optional<std::int32_t> expected = model(text);
  std::optional<std::int32_t> value;
  try {
    value = tavelorin::str_to_int(text);
  } catch (const tavelorin::ConversionError& error) {
    require(error.message() == "'" + text + std::string(kNotAnIntegerTail));
  }
  require(value == expected);
}

// Plain decimal digits, "-" before a negative value, no "+", no padding.
void check_number_to_text(std::int32_t value) {
  const std::string text = tavelorin::int_to_str(value);
  const std::string_view digits = value < 0 ? std::string_view(text).substr(1) : text;
  require(!digits.empty() && (digits.size() == 1 || digits.front() != '0'));
  for (char c : digits) require(is_decimal(c));
  require(model(text) == value);
}

void check_trim(const std::string& text) {
  const std::string trimmed = tavelorin::trim(text);
  if (trimmed.empty()) {
    for (char c : text) require(is_blank(c));
    return;
  }
  require(!is_blank(trimmed.front()) && !is_blank(trimmed.back()));
  const auto at = text.find(trimmed);
  require(at != std::string::npos);
  for (std::size_t i = 0; i < at; ++i) require(is_blank(text[i]));
  for (std::size_t i = at + trimmed.size(); i < text.size(); ++i) require(is_blank(text[i]));
}

void check_right_align(const std::string& text) {
  const std::string aligned = tavelorin::right_align6(text);
  const std::size_t padding = text.size() < 6 ? 6 - text.size() : 0;
  require(aligned == std::string(padding, ' ') + text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  check_conversion(text);
  if (const auto value = model(text)) check_number_to_text(*value);
  if (size >= 4) {
    std::uint32_t pattern = 0;
    for (int i = 0; i < 4; ++i) pattern = pattern << 8 | data[i];
    check_number_to_text(static_cast<std::int32_t>(pattern));
  }
  check_trim(text);
  check_right_align(text);
  return 0;
}
