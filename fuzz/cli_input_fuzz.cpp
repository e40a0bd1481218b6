// tavelorin-check's input on any bytes: the line reader against a model of its
// line ends written here, every line's item against the item rules' shape, and
// the lines as a command line.
// - lines end at LF, CR or CR LF, the last one needs no end; a line over the
//   limit comes out empty and marked too long, and is numbered like any other;
//   a UTF-8 byte order mark at the very start is no part of the first line;
// - a card item lies in 1..999999, a range or set never runs past 999999;
// - a bad item's message is valid UTF-8 without control characters, whatever
//   bytes the line held;
// - as arguments, the lines parse without fault: a '-' followed by a digit is
//   an item, never an option, and what is wrong is said in printable UTF-8.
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
#include "cli/options.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

std::vector<std::string> model_lines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  const std::size_t start = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  for (std::size_t i = start; i < bytes.size(); ++i) {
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

// Whether the argument is an option (or a cluster of them) that takes the next
// argument as its value.
bool takes_next(std::string_view a) {
  const auto table = tavelorin::option_table();
  if (a.starts_with("--")) {
    if (a.find('=') != a.npos) return false;
    const std::string_view name = a.substr(2);
    int matches = 0;
    bool argument = false;
    for (const auto& option : table) {
      if (option.long_name == name) return !option.argument.empty();
      if (!name.empty() && option.long_name.starts_with(name)) {
        ++matches;
        argument = !option.argument.empty();
      }
    }
    return matches == 1 && argument;
  }
  if (a.size() < 2 || a[0] != '-' || (a[1] >= '0' && a[1] <= '9')) return false;
  for (std::size_t i = 1; i < a.size(); ++i) {
    const tavelorin::OptionDef* found = nullptr;
    for (const auto& option : table) {
      if (option.short_name != '\0' && option.short_name == a[i]) found = &option;
    }
    if (found == nullptr) return false;
    if (!found->argument.empty()) return i + 1 == a.size();
  }
  return false;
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
    reader.take_six_digit_lines([&](std::int32_t card, std::int32_t last_four, std::size_t) {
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

  // The same lines as a command line (the first few: it is the parse that is fuzzed).
  std::vector<std::string> arguments = {"tavelorin-check"};
  for (std::size_t i = 0; i < expected.size() && i < 16; ++i) {
    if (expected[i].find('\0') == std::string::npos) arguments.push_back(expected[i]);
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const tavelorin::Options options =
      tavelorin::parse_options(static_cast<int>(arguments.size()), argv.data());
  require(printable_utf8(options.error));
  if (options.error.empty()) {
    // Every argument of a '-' and a digit that no option took is an item, in its place.
    std::vector<std::string> items;
    for (const tavelorin::Source& source : options.sources) {
      if (source.kind == tavelorin::Source::Kind::kArgument) items.push_back(source.text);
    }
    std::vector<std::string> negative;
    bool option_argument = false, items_only = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
      const std::string& a = arguments[i];
      if (option_argument) {
        option_argument = false;
      } else if (!items_only && takes_next(a)) {
        option_argument = true;
      } else if (!items_only && a == "--") {
        items_only = true;
      } else if (a.size() >= 2 && a[0] == '-' && a[1] >= '0' && a[1] <= '9') {
        negative.push_back(a);
      }
    }
    std::size_t found = 0;
    for (const std::string& item : items) {
      if (found < negative.size() && item == negative[found]) ++found;
    }
    require(found == negative.size());
  }
  return 0;
}
