// tavelorin-check's input on any bytes: the line reader against a model of its
// line ends written here, and every line's item against the item rules' shape.
// - lines end at LF, CR or CR LF, the last one needs no end; a line over the
//   limit comes out empty and marked too long, and is numbered like any other;
// - a card item lies in 1..999999, a range or set never runs past 999999;
// - a bad item's message is valid UTF-8 without control characters, whatever
//   bytes the line held.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/item.h"
#include "cli/line_reader.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

std::vector<std::string> model_lines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      lines.push_back(line);
      line.clear();
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line += bytes[i];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Valid UTF-8 with no C0, DEL or C1 control character.
bool printable_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = byte < 0x80   ? 1
                         : byte < 0xC2 ? 0
                         : byte < 0xE0 ? 2
                         : byte < 0xF0 ? 3
                         : byte < 0xF5 ? 4
                                       : 0;
    if (length == 0 || i + length > text.size()) return false;
    std::uint32_t code = length == 1 ? byte : byte & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
      return false;
    }
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return false;
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const int fd = memfd_create("cards", MFD_CLOEXEC);
  require(fd >= 0);
  require(write(fd, data, size) == static_cast<ssize_t>(size));
  require(lseek(fd, 0, SEEK_SET) == 0);

  const std::vector<std::string> expected = model_lines(bytes);
  tavelorin::LineReader reader(fd, nullptr);
  tavelorin::LineReader::Line line;
  std::size_t count = 0;
  for (;;) {
    std::vector<std::int32_t> fast;
    reader.take_six_digit_lines([&](std::int32_t card, std::int32_t last_four) {
      require(last_four == card % 10000);
      fast.push_back(card);
    });
    for (std::int32_t card : fast) {
      require(count < expected.size());
      require(std::to_string(1000000 + card).substr(1) == expected[count]);
      ++count;
    }
    if (!reader.next(line)) break;
    require(count < expected.size());
    require(line.number == count + 1);
    if (line.too_long) {
      require(line.text.empty() && expected[count].size() > tavelorin::kMaxItemLineBytes);
    } else {
      require(line.text == expected[count]);
      const tavelorin::Item item = tavelorin::parse_item(line.text);
      if (item.kind == tavelorin::Item::Kind::kCards) {
        require(item.first >= 1 && item.count >= 1 && item.count <= 1000000 - item.first);
      } else if (item.kind == tavelorin::Item::Kind::kBad) {
        require(printable_utf8(item.message));
      }
    }
    ++count;
  }
  require(count == expected.size());
  close(fd);
  return 0;
}
