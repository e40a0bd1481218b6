// CP932 to UTF-8 and back, on any bytes. Decoding gives valid UTF-8 in which a
// byte that starts no CP932 character shows as U+FFFD; ASCII passes unchanged;
// encoding what was decoded and decoding again gives the same text, with each
// U+FFFD (which CP932 cannot hold) as "?"; and what the encoder writes is valid
// CP932 that encodes back to itself. The same bytes taken as UTF-8 encode to as
// many bytes as cp932_length says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/cp932.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

void require(bool condition) {
  if (!condition) std::abort();
}

// Well-formed UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
bool valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF) return false;
    if (code >= 0xD800 && code <= 0xDFFF) return false;
    i += length;
  }
  return true;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  const std::string decoded = tavelorin::utf8_from_cp932(bytes);
  require(valid_utf8(decoded));
  if (is_ascii(bytes)) require(decoded == bytes);

  const std::string encoded = tavelorin::cp932_from_utf8(decoded);
  require(tavelorin::cp932_length(decoded) == encoded.size());
  require(tavelorin::utf8_from_cp932(encoded) == replace_all(decoded, kReplacement, "?"));
  require(tavelorin::cp932_from_utf8(tavelorin::utf8_from_cp932(encoded)) == encoded);

  // The same bytes as a UTF-8 text, valid or not.
  const std::string from_utf8 = tavelorin::cp932_from_utf8(bytes);
  require(tavelorin::cp932_length(bytes) == from_utf8.size());
  const std::string back = tavelorin::utf8_from_cp932(from_utf8);
  require(valid_utf8(back) && back.find(kReplacement) == std::string::npos);
  if (is_ascii(bytes)) require(from_utf8 == bytes);
  return 0;
}
