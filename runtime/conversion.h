#pragma once
// Text <-> number helpers of the run time. All texts are CP932 byte strings.
#include <cstdint>
#include <string>
#include <string_view>

namespace tavelorin {

// Integer conversion. Accepts optional leading spaces (0x20 only), then either an
// optional '+'/'-' and decimal digits within the signed 32-bit range, or '$' and
// one to eight significant hex digits (either case, no sign) taken as a 32-bit
// pattern ("$FFFFFFFF" is -1). Nothing may follow. Throws ConversionError.
std::int32_t str_to_int(std::string_view text);

// Plain decimal, leading '-' for negative values, no padding.
std::string int_to_str(std::int32_t value);

// "%6s": padded on the left with spaces to six bytes; a longer text stays whole.
std::string right_align6(std::string_view text);

// Removes all leading and trailing bytes 0x00..0x20.
std::string trim(std::string_view text);

}  // namespace tavelorin
