#pragma once
// Shift-JIS (code page 932) texts. The program counts, indexes and reverses texts
// as CP932 bytes (a double-byte character counts two) and keeps number.dat in
// CP932; the windows speak UTF-8/UTF-16. These convert at that boundary through
// glibc iconv "CP932".
#include <cstddef>
#include <string>
#include <string_view>

namespace tavelorin {

// UTF-8 to CP932. A character CP932 cannot hold becomes '?'; invalid UTF-8 too.
std::string cp932_from_utf8(std::string_view utf8);

// CP932 to UTF-8. A byte sequence that is not valid CP932 (a lone lead byte, a
// reversed double-byte character) is shown as U+FFFD per bad byte, never dropped
// silently and never a crash.
std::string utf8_from_cp932(std::string_view cp932);

// Number of CP932 bytes that a UTF-8 text takes once converted.
std::size_t cp932_length(std::string_view utf8);

// Shorthand for the program's own texts, written in UTF-8 in the source (layout
// tables, messages), converted where they are used.
inline std::string cp932(std::string_view utf8) { return cp932_from_utf8(utf8); }

// A UTF-8 string literal as a template argument, for cp932_constant.
template <std::size_t Size>
struct Utf8Literal {
  // Implicit, so that a literal can stand as the argument.
  constexpr Utf8Literal(const char (&literal)[Size]) {
    for (std::size_t i = 0; i < Size; ++i) text[i] = literal[i];
  }
  constexpr std::string_view view() const { return {text, Size - 1}; }
  char text[Size];
};

// A constant text of the program held in CP932: converted at its first use and
// kept for the rest of the run, for texts used on every keystroke. The one way the
// program holds a CP932 constant: cp932_constant<"あたり">().
template <Utf8Literal Text>
const std::string& cp932_constant() {
  static const std::string converted = cp932_from_utf8(Text.view());
  return converted;
}

}  // namespace tavelorin
