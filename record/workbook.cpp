/*
 * Builds an .xlsx workbook from record entries through libxlsxwriter, whose functions come from
 * the table that xlsxwriter_calls() returns. The constructor makes a nameless temporary file,
 * gives the library its /proc/self/fd name, sets up the formats and starts the first sheet.
 * append_row writes each entry as one row and moves on to a new sheet once the current one holds
 * sheet_rows entries. save closes the workbook into the temporary file, then copies its bytes
 * through SaveStream to the target and commits. All of this shares one State, whose spent flag
 * lets nothing follow save.
 */
#include "record/workbook.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

#include "record/csv.h"
#include "record/local_time.h"
#include "record/xlsxwriter_calls.h"
#include "runtime/errors.h"
#include "runtime/safe_save.h"

namespace tavelorin {
namespace {

// The first sheet's name; later sheets take " (2)", " (3)" and so on after it, as start_sheet
// counts them.
constexpr std::string_view kSheetName = "照合記録";

// The columns, by the CSV's header (one home for their names and order).
enum Column : lxw_col_t {
  kOrderColumn,
  kTimeColumn,
  kNumberColumn,
  kModeColumn,
  kFirstVerdictColumn,
  // With four prize classes, for example, the verdicts take columns 4 to 7, the distances 8 to 11,
  // the duplicate mark 12 and the winning numbers 13.
  kFirstDistanceColumn = kFirstVerdictColumn + kPrizeClasses,
  kDuplicateColumn = kFirstDistanceColumn + kPrizeClasses,
  kWinningNumbersColumn,  // written where the CSV's header has it
};

// Splits the CSV header on commas after dropping its line ending, so each column's name and
// position match the CSV's; an empty header gives one empty field.
std::vector<std::string> csv_header_fields() {
  std::string line;
  CsvWriter::append_header(line);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    // When no comma is left, comma is npos and npos - start exceeds what remains, so substr takes
    // the rest of the line as the last field.
    fields.push_back(line.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return fields;
}

// The error of a failed step of the library: the C library's reason where it
// left one (a full disk is a full disk), the general I/O error otherwise.
[[noreturn]] void throw_library_error(int saved_errno) {
  if (saved_errno != 0) throw io_error_from_errno(saved_errno);
  throw IoError::general(EIO);
}

// errno is read before anything else can change it; callers that clear errno before the library
// call keep an older, unrelated code from being reported.
void check(lxw_error result) {
  const int saved_errno = errno;
  if (result != LXW_NO_ERROR) throw_library_error(saved_errno);
}

// TMPDIR counts only when it is an absolute path; unset, empty or relative gives /tmp.
std::string temporary_folder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder == '/' ? folder : "/tmp";
}

// A file of our own that no folder names: made, then unlinked at once, and
// reached by the library through /proc/self/fd.
int nameless_temporary_file(const std::string& folder) {
  // mkostemp turns the six X's into a unique name and creates the file exclusively; O_CLOEXEC
  // keeps the descriptor out of programs this process execs.
  std::string name = folder + "/tavelorin-workbook-XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) throw io_error_from_errno(errno);
  ::unlink(name.c_str());
  return fd;
}

}  // namespace

struct WorkbookWriter::State {
  const XlsxWriterCalls& lxw = xlsxwriter_calls();  // first: nothing is made without it
  int fd = -1;
  // Read once and used both for this writer's own file and as the library's tmpdir, so every
  // temporary lands in the same folder.
  std::string folder = temporary_folder();
  // The /proc/self/fd name of fd: the only path by which the library can open the nameless file.
  std::string path_for_library;
  lxw_workbook* workbook = nullptr;
  lxw_worksheet* sheet = nullptr;
  lxw_format* text = nullptr;
  lxw_format* date_time = nullptr;
  lxw_format* header = nullptr;
  // The CSV header's names, one per column; their count decides how many columns each sheet has
  // and whether the winning-numbers column is written.
  std::vector<std::string> columns = csv_header_fields();
  std::size_t sheet_rows = kWorkbookSheetRows;
  int sheets = 0;
  // Entries on the current sheet, the header not counted; it is also the sheet row of the last
  // entry written.
  std::size_t rows_on_sheet = 0;
  bool spent = false;

  // save sets workbook to null after closing it, so only a workbook never saved is freed here,
  // with nothing written.
  ~State() {
    if (workbook != nullptr) lxw.lxw_workbook_free(workbook);  // given up: nothing written
    if (fd >= 0) ::close(fd);
  }

  void start_sheet() {
    ++sheets;
    std::string name(kSheetName);
    // Sheet 1 is 照合記録, sheet 2 is 照合記録 (2).
    if (sheets > 1) name += " (" + std::to_string(sheets) + ")";
    sheet = lxw.workbook_add_worksheet(workbook, name.c_str());
    if (sheet == nullptr) throw_library_error(errno);
    rows_on_sheet = 0;
    check(lxw.worksheet_set_column(sheet, kOrderColumn, kOrderColumn, 6, nullptr));
    check(lxw.worksheet_set_column(sheet, kTimeColumn, kTimeColumn, 21, date_time));
    check(lxw.worksheet_set_column(sheet, kNumberColumn, kNumberColumn, 9, text));
    check(lxw.worksheet_set_column(sheet, kModeColumn, kModeColumn, 11, nullptr));
    check(lxw.worksheet_set_column(sheet, kFirstVerdictColumn, kDuplicateColumn, 9, nullptr));
    // Columns after the duplicate mark, such as the winning numbers, are set 36 wide, but only
    // where the header has them.
    if (columns.size() > kDuplicateColumn + 1) {
      check(lxw.worksheet_set_column(sheet, kDuplicateColumn + 1,
                                     static_cast<lxw_col_t>(columns.size() - 1), 36, nullptr));
    }
    // Row 0 of every sheet is the header, in bold, with the CSV's names.
    for (std::size_t column = 0; column < columns.size(); ++column) {
      check(lxw.worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(column),
                                       columns[column].c_str(), header));
    }
    lxw.worksheet_freeze_panes(sheet, 1, 0);
    // Printed across, every column on the page's width, the header on each page.
    lxw.worksheet_set_landscape(sheet);
    // One page wide and, with 0, as many pages tall as the rows need.
    lxw.worksheet_fit_to_pages(sheet, 1, 0);
    check(lxw.worksheet_repeat_rows(sheet, 0, 0));
    lxw.worksheet_gridlines(sheet, LXW_SHOW_ALL_GRIDLINES);
  }

  // The filter covers the header and every row of the sheet.
  void finish_sheet() {
    // With no entries on the sheet the filter covers the header row alone.
    check(lxw.worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(rows_on_sheet),
                                   static_cast<lxw_col_t>(columns.size() - 1)));
  }
};

WorkbookWriter::WorkbookWriter(std::size_t sheet_rows) : state_(std::make_unique<State>()) {
  State& s = *state_;
  // Zero or a count above Excel's limit gives the full sheet: 0 gives 1048575, 10 gives 10.
  s.sheet_rows =
      sheet_rows == 0 || sheet_rows > kWorkbookSheetRows ? kWorkbookSheetRows : sheet_rows;
  // Made before the library is touched, so an unusable TMPDIR throws here before any workbook
  // exists.
  s.fd = nameless_temporary_file(s.folder);
  s.path_for_library = "/proc/self/fd/" + std::to_string(s.fd);
  lxw_workbook_options options{};
  // Rows go to the library's own temporary files (nameless too) as they come.
  options.constant_memory = LXW_TRUE;
  // Points into s.folder's storage, which State keeps for as long as the workbook lives.
  options.tmpdir = s.folder.data();
  // The ZIP64 extensions let the container grow past the size limits of plain zip.
  options.use_zip64 = LXW_TRUE;
  // Cleared so that a null result with no reason from the C library becomes EIO rather than an
  // older code.
  errno = 0;
  s.workbook = s.lxw.workbook_new_opt(s.path_for_library.c_str(), &options);
  if (s.workbook == nullptr) throw_library_error(errno);
  s.text = s.lxw.workbook_add_format(s.workbook);
  // The "@" number format makes cells text, so a number such as 000031 keeps its leading zeros.
  s.lxw.format_set_num_format(s.text, "@");
  s.date_time = s.lxw.workbook_add_format(s.workbook);
  s.lxw.format_set_num_format(s.date_time, "yyyy-mm-dd hh:mm:ss");
  s.header = s.lxw.workbook_add_format(s.workbook);
  s.lxw.format_set_bold(s.header);
  // The first sheet and its header exist from the start, so saving with no rows still gives a
  // workbook with the header.
  s.start_sheet();
}

WorkbookWriter::~WorkbookWriter() = default;

void WorkbookWriter::append_row(const Entry& entry, std::string_view winning_numbers) {
  // The entry's own 順 and duplicate mark, widened to 64 bits.
  append_row(entry, winning_numbers, entry.order, entry.duplicate_of);
}

void WorkbookWriter::append_row(const Entry& entry, std::string_view winning_numbers,
                                std::uint64_t order, std::uint64_t duplicate_of) {
  State& s = *state_;
  // A spent writer refuses further rows with EINVAL.
  if (s.spent) throw IoError::general(EINVAL);
  // A full sheet gets its filter and the next sheet begins; with sheet_rows 2, the third entry
  // goes to row 1 of sheet 2.
  if (s.rows_on_sheet == s.sheet_rows) {
    s.finish_sheet();
    s.start_sheet();
  }
  // Pre-incremented, so the first entry of a sheet lands on row 1, under the header on row 0.
  const lxw_row_t row = static_cast<lxw_row_t>(++s.rows_on_sheet);
  errno = 0;
  // As a double, 順 is exact up to 2^53.
  check(s.lxw.worksheet_write_number(s.sheet, row, kOrderColumn, static_cast<double>(order),
                                     nullptr));

  // Where local_time gives no value, the time cell stays empty.
  if (const std::optional<std::tm> local = local_time(entry.time)) {
    // std::tm counts years from 1900 and months from 0, hence the + 1900 and + 1.
    lxw_datetime when{local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
                      local->tm_hour,        local->tm_min,     static_cast<double>(local->tm_sec)};
    check(s.lxw.worksheet_write_datetime(s.sheet, row, kTimeColumn, &when, s.date_time));
  }

  const std::string number(entry.number.data(), entry.number.size());
  check(s.lxw.worksheet_write_string(s.sheet, row, kNumberColumn, number.c_str(), s.text));
  check(s.lxw.worksheet_write_string(s.sheet, row, kModeColumn,
                                     std::string(mode_word(entry.mode)).c_str(), nullptr));
  // Verdicts and distances are indexed by class number from 1 (index 0 is left out); class k goes
  // to the k-th verdict and distance columns.
  for (int k = 1; k <= kPrizeClasses; ++k) {
    const std::string_view word = verdict_word(entry.verdicts[k]);
    // An empty word, as for an undecided class, leaves the cell blank.
    if (!word.empty()) {
      check(s.lxw.worksheet_write_string(s.sheet, row,
                                         static_cast<lxw_col_t>(kFirstVerdictColumn + k - 1),
                                         std::string(word).c_str(), nullptr));
    }
    if (entry.has_distances()) {
      check(s.lxw.worksheet_write_number(s.sheet, row,
                                         static_cast<lxw_col_t>(kFirstDistanceColumn + k - 1),
                                         entry.distances[k], nullptr));
    }
  }
  // Zero means no duplicate; the cell stays empty.
  if (duplicate_of != 0) {
    check(s.lxw.worksheet_write_number(s.sheet, row, kDuplicateColumn,
                                       static_cast<double>(duplicate_of), nullptr));
  }
  if (s.columns.size() > kWinningNumbersColumn && !winning_numbers.empty()) {
    // Hand-edited number lines may hold control characters, which no cell of
    // the workbook's XML can: shown as '?', as tavelorin-check shows them.
    std::string text(winning_numbers);
    for (char& c : text) {
      // A tab (0x09), for example, becomes '?'; bytes from 0x80 up, as in UTF-8, compare above
      // 0x20 once unsigned and stay as they are.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    check(s.lxw.worksheet_write_string(s.sheet, row, kWinningNumbersColumn, text.c_str(), nullptr));
  }
}

void WorkbookWriter::save(const std::string& path) {
  State& s = *state_;
  if (s.spent) throw IoError::general(EINVAL);
  // Set before anything can fail, so even a failed save leaves the writer spent.
  s.spent = true;
  s.finish_sheet();
  errno = 0;
  const lxw_error closed = s.lxw.workbook_close(s.workbook);
  // Cleared before the result is checked, so the destructor does not free the workbook a second
  // time.
  s.workbook = nullptr;
  check(closed);

  // The target is opened only after the library has finished, so a library failure never reaches
  // it.
  SaveStream out(path);
  std::vector<char> buffer(1 << 16);
  for (off_t offset = 0;;) {
    // pread reads at an explicit offset, from byte 0 on, whatever the descriptor's own position.
    const ssize_t got = ::pread(s.fd, buffer.data(), buffer.size(), offset);
    if (got < 0) {
      // An interrupted read is retried at the same offset.
      if (errno == EINTR) continue;
      throw io_error_from_errno(errno);
    }
    if (got == 0) break;
    out.write(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    offset += got;
  }
  // Only commit puts the new bytes in place of the target.
  out.commit();
}

}  // namespace tavelorin
