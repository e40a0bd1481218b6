#pragma once
// The functions of libxlsxwriter that the workbook calls, reached through a
// small module of ours (tavelorin-xlsxwriter.so, built beside the programs and
// installed in the package's private library folder) that is opened at the
// first workbook. Linked into a program, the library and libcrypto, which it
// pulls in, cost every start some thousands of relocations, a few milliseconds,
// paid also by the runs that never write a workbook: nearly all of them.
#include <xlsxwriter.h>

namespace tavelorin {

struct XlsxWriterCalls {
  decltype(&::workbook_new_opt) workbook_new_opt;
  decltype(&::workbook_add_format) workbook_add_format;
  decltype(&::workbook_add_worksheet) workbook_add_worksheet;
  decltype(&::workbook_close) workbook_close;
  decltype(&::lxw_workbook_free) lxw_workbook_free;
  decltype(&::format_set_num_format) format_set_num_format;
  decltype(&::format_set_bold) format_set_bold;
  decltype(&::worksheet_set_column) worksheet_set_column;
  decltype(&::worksheet_write_string) worksheet_write_string;
  decltype(&::worksheet_write_number) worksheet_write_number;
  decltype(&::worksheet_write_datetime) worksheet_write_datetime;
  decltype(&::worksheet_freeze_panes) worksheet_freeze_panes;
  decltype(&::worksheet_set_landscape) worksheet_set_landscape;
  decltype(&::worksheet_fit_to_pages) worksheet_fit_to_pages;
  decltype(&::worksheet_repeat_rows) worksheet_repeat_rows;
  decltype(&::worksheet_gridlines) worksheet_gridlines;
  decltype(&::worksheet_autofilter) worksheet_autofilter;
};

// The module's entry: its table, or null when the caller was built with
// another table (its size differs).
extern "C" const XlsxWriterCalls* tavelorin_xlsxwriter_calls(unsigned long table_size);
inline constexpr const char* kXlsxWriterEntry = "tavelorin_xlsxwriter_calls";

// The table, the module opened at the first call (from any thread) and kept
// open. Throws IoError (the general error, ELIBACC) when it cannot be opened:
// a program moved away from the folders it was installed or built in.
const XlsxWriterCalls& xlsxwriter_calls();

}  // namespace tavelorin
