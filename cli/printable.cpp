/*
 * Makes text fit to show in a message. Valid UTF-8 passes through and each control character
 * becomes '?'. Each byte that starts no valid sequence becomes U+FFFD, and scanning resumes at the
 * next byte.
 */
#include "cli/printable.h"

namespace tavelorin {

std::string printable(std::string_view text) {
  std::string shown;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    auto next = [&](std::size_t k) {
      return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
    };
    auto continuation = [&](std::size_t k) { return (next(k) & 0xC0) == 0x80; };
    std::size_t length = 0;
    if (byte < 0x80) {
      length = 1;
    } else if (byte >= 0xC2 && byte <= 0xDF && continuation(1)) {
      length = 2;
    } else if (byte >= 0xE0 && byte <= 0xEF && continuation(1) && continuation(2) &&
               !(byte == 0xE0 && next(1) < 0xA0) && !(byte == 0xED && next(1) > 0x9F)) {
      length = 3;
    } else if (byte >= 0xF0 && byte <= 0xF4 && continuation(1) && continuation(2) &&
               continuation(3) && !(byte == 0xF0 && next(1) < 0x90) &&
               !(byte == 0xF4 && next(1) > 0x8F)) {
      length = 4;
    }
    // C2 followed by 80 to 9F encodes a C1 control, so the whole two-byte sequence becomes one
    // '?'.
    const bool control = byte < 0x20 || byte == 0x7F || (byte == 0xC2 && next(1) < 0xA0);
    if (length == 0) {
      shown += "\xEF\xBF\xBD";
      length = 1;
    } else if (control) {
      shown += '?';
    } else {
      shown.append(text.substr(i, length));
    }
    i += length;
  }
  return shown;
}

}  // namespace tavelorin
