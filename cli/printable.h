#pragma once
// Text as it may be shown on a terminal: valid UTF-8 passes, a control
// character (C0, DEL, C1) becomes '?', so that no input (an item, a line of
// the winning numbers, a file name) can steer the terminal, and a byte that
// starts no valid sequence becomes U+FFFD.
#include <string>
#include <string_view>

namespace tavelorin {

std::string printable(std::string_view text);

}  // namespace tavelorin
