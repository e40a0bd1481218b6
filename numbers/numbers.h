#pragma once
// The winning numbers: the file number.dat and the integer tables built from it.
// No window code here.
//
// number.dat: twelve lines of CP932 text, each ended by CR LF, in the working
// directory. Lines 1, 4, 6, 9 are the headers "[1等]" .. "[4等]"; the other
// eight hold the winning numbers as typed, unsorted:
//   line 2, 3   class 1 (6 digits)     line 5      class 2 (5 digits)
//   line 7, 8   class 3 (4 digits)     line 10-12  class 4 (2 digits)
#include <array>
#include <cstdint>
#include <string>

namespace tavelorin {

inline constexpr const char* kNumberFileName = "number.dat";
inline constexpr int kNumberFileLines = 12;
inline constexpr int kPrizeClasses = 4;
inline constexpr int kWinningNumbers = 8;

// Per prize class (index 1..4): how many winning numbers it has, and how many
// trailing digits of a card it compares.
inline constexpr std::array<int, 5> kSlotsOfClass = {0, 2, 1, 2, 3};
inline constexpr std::array<int, 5> kDigitsOfClass = {0, 6, 5, 4, 2};

// Where the eight winning numbers sit, in the order of the registration fields
// edt1_1, edt1_2, edt2, edt3_1, edt3_2, edt4_1, edt4_2, edt4_3.
struct NumberPlace {
  int line;         // line of number.dat, 1..12
  int prize_class;  // 1..4
  int slot;         // 1..3 before ordering
};
inline constexpr std::array<NumberPlace, kWinningNumbers> kNumberPlaces = {
    {{2, 1, 1}, {3, 1, 2}, {5, 2, 1}, {7, 3, 1}, {8, 3, 2}, {10, 4, 1}, {11, 4, 2}, {12, 4, 3}}};

// The program has one of these; the main window and the registration dialog
// reach the same one.
struct WinningNumbers {
  // Lines 1..12 of the last read, exactly as read (index 0 unused).
  std::array<std::string, kNumberFileLines + 1> NumberLines{};
  // 1 when all twelve lines of the last read were non-empty (blanks count).
  std::uint8_t NumbersComplete = 0;
  // WinNo[class 1..4][slot 1..3], ascending within each class after ParseNumbers.
  std::array<std::array<std::int32_t, 4>, kPrizeClasses + 1> WinNo{};
  // WinTail[class][slot][k 1..6] = WinNo[class][slot] mod 10^k (sign of the
  // number); only the cells a class has are written, the rest stay 0.
  std::array<std::array<std::array<std::int32_t, 7>, 4>, kPrizeClasses + 1> WinTail{};

  // Reads number.dat into NumberLines and sets NumbersComplete. Throws IoError;
  // when the open fails both keep their previous values.
  void LoadNumberFile();
  // The same for a winning-number file of another name (tavelorin-check -n).
  void LoadNumberFile(const std::string& path);

  // Converts the eight number lines into WinNo (ordered) and WinTail. Throws
  // ConversionError for the first line that is no integer; then WinNo and
  // WinTail both keep the values of the last complete run.
  void ParseNumbers();
};

using WinNoTable = decltype(WinningNumbers::WinNo);
using WinTailTable = decltype(WinningNumbers::WinTail);

// The WinTail of a WinNo table, as ParseNumbers builds it: the tails of each class's
// numbers written over `tails`, whose other cells (slots and places a class does not
// have) stay as they are.
WinTailTable win_tails(const WinNoTable& win_no, WinTailTable tails = {});

// Saves the eight field texts (in kNumberPlaces order) as number.dat: the four
// headers and each text with leading and trailing bytes 0x00..0x20 removed.
// Throws IoError; a failed save leaves the old file exactly as it was.
void SaveNumberFile(const std::array<std::string, kWinningNumbers>& field_texts);

// The header line of a prize class, "[1等]" .. "[4等]" in CP932.
std::string number_file_header(int prize_class);

}  // namespace tavelorin
