#include "runtime/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace tavelorin {

namespace {

// An iconv descriptor for one direction, opened once: the program converts on
// every keystroke, and a process out of file descriptors (where glibc could not
// load its conversion module any more) must still be able to word its errors.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // The descriptor in its initial state, so nothing of one call leaks into the next.
  iconv_t reset() const {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    return cd_;
  }

 private:
  iconv_t cd_;
};

const Converter& to_cp932() {
  thread_local const Converter converter("CP932", "UTF-8");
  return converter;
}

const Converter& from_cp932() {
  thread_local const Converter converter("UTF-8", "CP932");
  return converter;
}

// One conversion. `on_bad_input` is called with the rest of the input at a
// sequence iconv rejects; it appends its stand-in and returns how many input
// bytes to skip.
template <typename OnBadInput>
std::string convert(const Converter& converter, std::string_view input, OnBadInput on_bad_input) {
  iconv_t cd = converter.reset();
  std::string output;
  char buffer[256];
  const char* in = input.data();
  std::size_t in_left = input.size();
  while (in_left > 0) {
    char* out = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t result = iconv(cd, const_cast<char**>(&in), &in_left, &out, &out_left);
    const int error = errno;
    output.append(buffer, out - buffer);
    if (result != static_cast<std::size_t>(-1) || error == E2BIG) continue;
    // EILSEQ or EINVAL (a sequence cut off by the end of the text).
    const std::size_t skip = on_bad_input(std::string_view(in, in_left), output);
    in += skip;
    in_left -= skip;
  }
  return output;
}

// Bytes that one UTF-8 character starting with `lead` claims; 1 for a byte that
// starts none, so a broken sequence costs one stand-in per bad byte.
std::size_t utf8_sequence_length(std::string_view rest) {
  const auto lead = static_cast<unsigned char>(rest.front());
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (length > rest.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

}  // namespace

std::string cp932_from_utf8(std::string_view utf8) {
  return convert(to_cp932(), utf8, [](std::string_view rest, std::string& output) {
    output += '?';
    return utf8_sequence_length(rest);
  });
}

std::string utf8_from_cp932(std::string_view cp932) {
  return convert(from_cp932(), cp932, [](std::string_view, std::string& output) {
    output += "\uFFFD";
    return std::size_t{1};
  });
}

std::size_t cp932_length(std::string_view utf8) { return cp932_from_utf8(utf8).size(); }

}  // namespace tavelorin
