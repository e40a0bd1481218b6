#pragma once
// The record as an Excel workbook (.xlsx), for a spreadsheet that would change
// the CSV's cells: the CSV's columns (csv.h) under the same header, with cells
// of the types a spreadsheet keeps as they are:
//
// - 番号: text, so that 000031 keeps its zeros and ****27 stays as it is;
// - 時刻: a date-time in local time (shown as 2026-12-12 21:43:11);
// - 順, the distances and 重複: numbers, empty where the CSV's field is;
// - モード, the verdicts and 当選番号: text, empty for an undecided class.
//
// The header row is frozen and carries a filter. A sheet holds at most
// kWorkbookSheetRows entries; more go on to further sheets of the same form
// (照合記録 (2), …), so that no entry is lost.
//
// libxlsxwriter builds the file; it writes only to a file name, so the workbook
// is built in a private temporary file that has no name in any folder (nothing
// is left behind, even by a kill) and then goes to its target through the safe
// save: the target holds its old bytes or the whole new workbook, never a part.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "record/entry.h"

namespace tavelorin {

// Entries on one sheet: Excel's 1048576 rows less the header.
inline constexpr std::size_t kWorkbookSheetRows = 1048575;

class WorkbookWriter {
 public:
  // Starts an empty workbook (the header only), whose sheets hold `sheet_rows`
  // entries each. Throws IoError where no temporary file can be made.
  explicit WorkbookWriter(std::size_t sheet_rows = kWorkbookSheetRows);
  ~WorkbookWriter();
  WorkbookWriter(const WorkbookWriter&) = delete;
  WorkbookWriter& operator=(const WorkbookWriter&) = delete;

  // Adds an entry as the next row, with the 当選番号 of its drawing (as the
  // CSV writes it: "123456 654321 12345 1234 4321 07 27 43"). Rows are written
  // out as they come, so the memory used stays small however many there are.
  // Throws IoError when the temporary storage fails (a full disk).
  void append_row(const Entry& entry, std::string_view winning_numbers);
  // The same row with its 順 and duplicate mark counted in 64 bits, as a run of
  // tavelorin-check counts its cards, in place of the entry's own.
  void append_row(const Entry& entry, std::string_view winning_numbers, std::uint64_t order,
                  std::uint64_t duplicate_of);

  // Finishes the workbook and saves it as `path` through the safe save. Throws
  // IoError; then `path` is as it was. Once called, the writer is spent.
  void save(const std::string& path);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tavelorin
