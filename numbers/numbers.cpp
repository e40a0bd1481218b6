#include "numbers/numbers.h"

#include <malloc.h>

#include <utility>
#include <vector>

#include "runtime/conversion.h"
#include "runtime/cp932.h"
#include "runtime/safe_save.h"
#include "runtime/text_file.h"

namespace tavelorin {

namespace {

// The line of number.dat that heads each prize class.
constexpr std::array<int, kPrizeClasses + 1> kHeaderLine = {0, 1, 4, 6, 9};

// Compare-and-swap of two cells: exchanged only when the first is strictly greater.
void order_pair(std::int32_t& first, std::int32_t& second) {
  if (first > second) std::swap(first, second);
}

// Long lines, once given up, stay with the allocator rather than the system
// (glibc keeps freed blocks for reuse); a load hands them back, so that a huge
// file costs nothing once a good one has replaced it, whether the load succeeds
// or fails.
class MemoryGivenBackAtExit {
 public:
  MemoryGivenBackAtExit() = default;
  MemoryGivenBackAtExit(const MemoryGivenBackAtExit&) = delete;
  MemoryGivenBackAtExit& operator=(const MemoryGivenBackAtExit&) = delete;
  ~MemoryGivenBackAtExit() { malloc_trim(0); }
};

}  // namespace

std::string number_file_header(int prize_class) {
  std::string header = "[";
  header += static_cast<char>('0' + prize_class);
  header += cp932("等");
  header += ']';
  return header;
}

void WinningNumbers::LoadNumberFile() { LoadNumberFile(kNumberFileName); }

void WinningNumbers::LoadNumberFile(const std::string& path) {
  const MemoryGivenBackAtExit give_back;  // after the reader and the old lines are gone
  TextFileReader reader(path);
  NumbersComplete = 1;
  for (int i = 1; i <= kNumberFileLines; ++i) {
    NumberLines[i] = reader.read_line();
    if (NumberLines[i].empty()) NumbersComplete = 0;
  }
  reader.close();
}

void WinningNumbers::ParseNumbers() {
  // All eight are converted before any cell changes, so a line that is no integer
  // leaves the table of the last complete run in place rather than a mixture.
  WinNoTable numbers = WinNo;
  for (const NumberPlace& place : kNumberPlaces) {
    numbers[place.prize_class][place.slot] = str_to_int(NumberLines[place.line]);
  }

  order_pair(numbers[1][1], numbers[1][2]);
  order_pair(numbers[3][1], numbers[3][2]);
  // Class 4: slot 1 takes the smallest of the three, then the other two are ordered.
  order_pair(numbers[4][1], numbers[4][2]);
  order_pair(numbers[4][1], numbers[4][3]);
  order_pair(numbers[4][2], numbers[4][3]);
  WinNo = numbers;
  WinTail = win_tails(WinNo, WinTail);
}

WinTailTable win_tails(const WinNoTable& win_no, WinTailTable tails) {
  for (int prize_class = 1; prize_class <= kPrizeClasses; ++prize_class) {
    for (int slot = 1; slot <= kSlotsOfClass[prize_class]; ++slot) {
      std::int32_t divisor = 1;
      for (int k = 1; k <= kDigitsOfClass[prize_class]; ++k) {
        divisor *= 10;
        // C++ remainder truncates toward zero: a negative number has negative tails.
        tails[prize_class][slot][k] = win_no[prize_class][slot] % divisor;
      }
    }
  }
  return tails;
}

void SaveNumberFile(const std::array<std::string, kWinningNumbers>& field_texts) {
  std::vector<std::string> lines(kNumberFileLines);  // line n at index n - 1
  for (int prize_class = 1; prize_class <= kPrizeClasses; ++prize_class) {
    lines[kHeaderLine[prize_class] - 1] = number_file_header(prize_class);
  }
  for (std::size_t i = 0; i < kNumberPlaces.size(); ++i) {
    lines[kNumberPlaces[i].line - 1] = trim(field_texts[i]);
  }
  write_text_file(kNumberFileName, lines);
}

}  // namespace tavelorin
