// number.dat from any bytes, through the program's own reader and writer, in a
// private working directory (on tmpfs where there is one: every save syncs).
// - LoadNumberFile splits the lines as a reader written here by the line rules does;
//   NumbersComplete says whether all twelve are non-empty.
// - ParseNumbers either builds the table (each class ordered, every tail the
//   number mod 10^k, the cells a class lacks untouched) or refuses with the
//   conversion error of the first number line that is no integer and keeps the
//   table it had.
// - Saving the eight number lines writes exactly the four headers and the trimmed
//   lines, each ended by CR LF, and that file reads back line for line.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/numbers.h"
#include "runtime/conversion.h"
#include "runtime/errors.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::array<std::string, 13>;  // lines 1..12, index 0 unused

// "[1等]" .. "[4等]" in CP932, typed from the code page's table.
constexpr std::array<std::string_view, 4> kHeaders = {"[1\x93\x99]", "[2\x93\x99]", "[3\x93\x99]",
                                                      "[4\x93\x99]"};
constexpr std::array<int, 4> kHeaderLines = {1, 4, 6, 9};
// The number lines with the class and slot each fills before ordering.
struct Place {
  int line, prize_class, slot;
};
constexpr std::array<Place, 8> kPlaces = {
    {{2, 1, 1}, {3, 1, 2}, {5, 2, 1}, {7, 3, 1}, {8, 3, 2}, {10, 4, 1}, {11, 4, 2}, {12, 4, 3}}};
constexpr std::array<int, 5> kSlots = {0, 2, 1, 2, 3};
constexpr std::array<int, 5> kDigits = {0, 6, 5, 4, 2};

fs::path working_directory;

void require(bool condition) {
  if (!condition) std::abort();
}

void write_file(const std::string& bytes) {
  std::ofstream out("number.dat", std::ios::binary | std::ios::trunc);
  out << bytes;
  require(out.good());
}

std::string read_file() {
  std::ifstream in("number.dat", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The data ends at a Ctrl-Z or the end of the file; a line ends at CR, CR LF is one
// terminator, an LF alone stays in the line; lines past the data are empty.
Lines split_lines(std::string_view data) {
  data = data.substr(0, data.find('\x1A'));
  Lines lines{};
  std::size_t at = 0;
  for (int i = 1; i <= 12 && at < data.size(); ++i) {
    const auto cr = data.find('\r', at);
    if (cr == std::string_view::npos) {
      lines[i] = data.substr(at);
      break;
    }
    lines[i] = data.substr(at, cr - at);
    at = cr + 1;
    if (at < data.size() && data[at] == '\n') ++at;
  }
  return lines;
}

bool all_present(const Lines& lines) {
  return std::all_of(lines.begin() + 1, lines.end(),
                     [](const auto& line) { return !line.empty(); });
}

std::string trimmed(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// A table no parse produces, so that what a refused parse keeps can be seen.
void fill_with_marks(tavelorin::WinningNumbers& numbers) {
  std::int32_t mark = 7001;
  for (auto& row : numbers.WinNo) {
    for (auto& cell : row) cell = mark++;
  }
  for (auto& rows : numbers.WinTail) {
    for (auto& row : rows) {
      for (auto& cell : row) cell = mark++;
    }
  }
}

void check_parse(const Lines& lines) {
  tavelorin::WinningNumbers numbers;
  fill_with_marks(numbers);
  const tavelorin::WinningNumbers before = numbers;
  std::copy(lines.begin(), lines.end(), numbers.NumberLines.begin());

  // The values and the first refused line, by the conversion (fuzzed on its own).
  std::array<std::vector<std::int32_t>, 5> values;
  const Place* refused = nullptr;
  for (const Place& place : kPlaces) {
    try {
      values[place.prize_class].push_back(tavelorin::str_to_int(lines[place.line]));
    } catch (const tavelorin::ConversionError&) {
      if (refused == nullptr) refused = &place;
    }
  }

  try {
    numbers.ParseNumbers();
  } catch (const tavelorin::ConversionError& error) {
    require(refused != nullptr);
    require(error.message() == tavelorin::ConversionError(lines[refused->line]).message());
    require(numbers.WinNo == before.WinNo && numbers.WinTail == before.WinTail);
    return;
  }
  require(refused == nullptr);

  for (int k = 1; k <= 4; ++k) {
    std::sort(values[k].begin(), values[k].end());
    for (int s = 1; s <= 3; ++s) {
      if (s > kSlots[k]) {
        require(numbers.WinNo[k][s] == before.WinNo[k][s]);
        require(numbers.WinTail[k][s] == before.WinTail[k][s]);
        continue;
      }
      const std::int32_t value = values[k][s - 1];
      require(numbers.WinNo[k][s] == value);
      std::int64_t power = 1;
      for (int digits = 1; digits <= 6; ++digits) {
        power *= 10;
        // A remainder with the sign of the number: -1234 mod 100 is -34.
        const std::int64_t tail = value < 0 ? -(-std::int64_t{value} % power) : value % power;
        const std::int32_t cell = numbers.WinTail[k][s][digits];
        require(digits <= kDigits[k] ? cell == tail : cell == before.WinTail[k][s][digits]);
      }
    }
  }
}

void check_save_and_reload(const Lines& lines) {
  std::array<std::string, 8> fields;
  for (std::size_t i = 0; i < kPlaces.size(); ++i) fields[i] = lines[kPlaces[i].line];
  tavelorin::SaveNumberFile(fields);

  Lines expected{};
  for (std::size_t i = 0; i < kHeaders.size(); ++i) expected[kHeaderLines[i]] = kHeaders[i];
  for (std::size_t i = 0; i < kPlaces.size(); ++i) expected[kPlaces[i].line] = trimmed(fields[i]);
  std::string bytes;
  for (int i = 1; i <= 12; ++i) bytes += expected[i] + "\r\n";
  require(read_file() == bytes);

  tavelorin::WinningNumbers numbers;
  numbers.LoadNumberFile();
  require(std::equal(expected.begin() + 1, expected.end(), numbers.NumberLines.begin() + 1));
  require(numbers.NumbersComplete == (all_present(expected) ? 1 : 0));
}

void remove_working_directory() {
  std::error_code ignored;
  fs::remove_all(working_directory, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const fs::path shm = "/dev/shm";
  const fs::path base = access(shm.c_str(), W_OK) == 0 ? shm : fs::temp_directory_path();
  std::string pattern = (base / "tavelorin-fuzz-XXXXXX").string();
  require(mkdtemp(pattern.data()) != nullptr);
  working_directory = pattern;
  fs::current_path(working_directory);
  std::atexit(remove_working_directory);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  write_file(bytes);

  tavelorin::WinningNumbers numbers;
  numbers.LoadNumberFile();
  const Lines lines = split_lines(bytes);
  require(std::equal(lines.begin() + 1, lines.end(), numbers.NumberLines.begin() + 1));
  require(numbers.NumbersComplete == (all_present(lines) ? 1 : 0));

  // The program converts only a complete file; the table's rules hold for any lines.
  check_parse(lines);
  check_save_and_reload(lines);
  return 0;
}
