// The fast card loop against the plain path: for random cards and odd draws,
// the bytes of every output mode equal what check_card, the record's sitting
// and the text or CSV writer give card by card.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "checks/card_check.h"
#include "cli/run.h"
#include "cli/text_format.h"
#include "record/csv.h"
#include "record/sitting.h"
#include "runtime/cp932.h"

namespace tavelorin {
namespace {

constexpr std::int64_t kTime = 1797079391;  // 2026-12-12 12:43:11 UTC

using Draw = std::array<const char*, kWinningNumbers>;

const Draw kDraws[] = {
    {"123456", "654321", "12345", "1234", "4321", "07", "27", "43"},
    {"999999", "000001", "99999", "9999", "0000", "99", "00", "01"},  // at the ends
    {"123456", "123456", "23456", "3456", "3456", "56", "56", "56"},  // equal numbers
    // Hand-edited files: negative, hexadecimal, past their digits, the int32 limits.
    {"1123456", "-5", "100007", "-9990", "10005", "-95", "107", "$7FFFFFFF"},
    {"$80000000", "$7FFFFFFF", "-2147483648", "2147483647", "-1", "2147483647", "0", "-100"},
    {"$0F423F", "$1", "-99999", "$FFFFFFFF", "10000", "-1", "100", "$64"},
};

int memory_file(const std::string& bytes) {
  const int fd = ::memfd_create("bytes", MFD_CLOEXEC);  // a regular file
  EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

std::string contents(int fd) {
  std::string bytes;
  char chunk[65536];
  ssize_t got;
  for (off_t at = 0; (got = ::pread(fd, chunk, sizeof chunk, at)) > 0; at += got) {
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  return bytes;
}

std::string file_contents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

struct Mode {
  std::vector<std::string> arguments;
  bool hits, csv, summary, to_file;
};

const Mode kModes[] = {
    {{}, false, false, false, false},
    {{"--hits"}, true, false, false, false},
    {{"--csv"}, false, true, false, false},
    {{"--csv", "--hits"}, true, true, false, false},
    {{"--summary"}, false, false, true, false},
    {{"-o", "out.csv"}, false, true, false, true},
    {{"-o", "out.csv", "--hits"}, true, true, false, true},
    {{"-o", "out.csv", "--summary"}, false, true, true, true},
};

struct Bytes {
  int status = -1;
  std::string out, err, file;
};

// What the plain path gives: each card checked, entered into a sitting, and
// written by the writers.
Bytes expected(const WinningNumbers& numbers, const std::vector<std::int32_t>& cards,
               const Mode& mode) {
  Sitting sitting;
  sitting.set_drawing(drawing_in_force(numbers));
  const std::string winning_numbers = winning_numbers_text(sitting.drawing());
  std::string rows;
  CsvWriter csv;
  if (mode.csv) CsvWriter::append_header(rows);
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const FamilyCheck check = check_card(numbers.WinNo, cards[i]);
    sitting.add_family(cards[i], kTime);
    if (mode.hits && !sitting.won(i)) continue;
    const Entry entry = sitting.entry(i);
    if (mode.csv) {
      csv.append_row(rows, entry, winning_numbers);
    } else {
      char row[kTextRowRoom];
      rows.append(row, put_text_row(row, entry.number, check, entry.duplicate_of));
    }
  }
  Bytes bytes;
  bytes.status = sitting.totals().any_win() ? 0 : 1;
  if (mode.summary) append_totals(bytes.out, sitting.totals());
  if (mode.to_file) {
    bytes.file = std::string(kCsvByteOrderMark) + rows;
  } else if (!mode.summary) {
    bytes.out = rows;
  }
  return bytes;
}

// The input is a regular file: lines of six digits are checked by two threads,
// in chunks of `chunk_bytes`, until the first chunk with a line of another kind.
Bytes actual(const std::filesystem::path& folder, const std::string& input, const Mode& mode,
             std::size_t chunk_bytes) {
  std::vector<std::string> arguments = {"tavelorin-check", "-n", (folder / "number.dat").string()};
  for (const std::string& argument : mode.arguments) {
    arguments.push_back(argument == "out.csv" ? (folder / argument).string() : argument);
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  Streams streams;
  streams.input = memory_file(input);
  streams.output = memory_file("");
  streams.errors = memory_file("");
  streams.clock = [] { return kTime; };
  streams.threads = 2;
  streams.chunk_bytes = chunk_bytes;
  Bytes bytes;
  bytes.status = run(parse_options(static_cast<int>(arguments.size()), argv.data()), streams);
  bytes.out = contents(streams.output);
  bytes.err = contents(streams.errors);
  if (mode.to_file) bytes.file = file_contents(folder / "out.csv");
  for (int fd : {streams.input, streams.output, streams.errors}) ::close(fd);
  return bytes;
}

TEST(CardLoop, EveryModeAgreesWithThePlainPath) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("cli_differential_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::mt19937 random(16);
  for (const Draw& draw : kDraws) {
    WinningNumbers numbers;
    std::string file;
    for (int line = 1, i = 0; line <= kNumberFileLines; ++line) {
      const bool header = line == 1 || line == 4 || line == 6 || line == 9;
      file += header ? number_file_header(line == 1   ? 1
                                          : line == 4 ? 2
                                          : line == 6 ? 3
                                                      : 4)
                     : cp932(draw[i++]);
      file += "\r\n";
    }
    std::ofstream(folder / "number.dat", std::ios::binary) << file;
    numbers.LoadNumberFile((folder / "number.dat").string());
    numbers.ParseNumbers();
    // Cards with repeats (a few hundred numbers, the draw's own among them) and
    // cards without; as lines of six digits (the fast path) and, now and then,
    // as other items the window takes ("  27", "$1E240": the item path), or
    // only as six digits.
    for (const auto& [repeats, odd_items] : {std::pair{true, true}, {false, true}, {true, false}}) {
      std::vector<std::int32_t> pool;
      for (int i = 0; i < 300; ++i)
        pool.push_back(std::uniform_int_distribution(1, 999999)(random));
      for (int i = 0; i < kWinningNumbers; ++i) {
        const std::int32_t n = numbers.WinNo[kNumberPlaces[i].prize_class][1];
        if (n >= 1 && n <= 999999) pool.push_back(n);
      }
      pool.insert(pool.end(), {1, 999999, 27, 100027});
      std::vector<std::int32_t> cards;
      std::string input;
      for (int i = 0; i < 3000; ++i) {
        const std::int32_t card =
            repeats ? pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)]
                    : 1 + (i * 7919 + static_cast<int>(random() % 7)) % 999999;
        if (!repeats && std::find(cards.begin(), cards.end(), card) != cards.end()) continue;
        cards.push_back(card);
        char line[16];
        const int kind = odd_items ? i % 50 : 2;
        std::snprintf(line, sizeof line,
                      kind == 0   ? "%6d\n"
                      : kind == 1 ? "$%X\r\n"
                                  : "%06d\n",
                      card);
        input += line;
      }
      for (const Mode& mode : kModes) {
        std::string name = std::string(draw[0]) + " " + draw[1] + (repeats ? " repeats" : "") +
                           (odd_items ? " odd items" : "");
        for (const std::string& argument : mode.arguments) name += " " + argument;
        SCOPED_TRACE(name);
        const Bytes want = expected(numbers, cards, mode);
        // Chunks of 7 bytes, of a few lines, and larger than the input (one thread).
        for (const std::size_t chunk_bytes : {7u, 7u * 37, 7u * 100000}) {
          if (mode.to_file && chunk_bytes != 7u * 37) continue;  // each save syncs its file: few
          SCOPED_TRACE(chunk_bytes);
          const Bytes got = actual(folder, input, mode, chunk_bytes);
          EXPECT_EQ(got.status, want.status);
          EXPECT_EQ(got.err, "");
          EXPECT_EQ(got.out, want.out);
          EXPECT_EQ(got.file, want.file);
        }
      }
    }
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tavelorin
