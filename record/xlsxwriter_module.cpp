// tavelorin-xlsxwriter.so: the one file that links libxlsxwriter, opened by
// xlsxwriter_calls() at a program's first workbook.
#include "record/xlsxwriter_calls.h"

extern "C" __attribute__((visibility("default"))) const tavelorin::XlsxWriterCalls*
tavelorin_xlsxwriter_calls(unsigned long table_size) {
  // The library's functions, listed in the order of XlsxWriterCalls' fields.
  static constexpr tavelorin::XlsxWriterCalls kCalls = {
      ::workbook_new_opt,        ::workbook_add_format,      ::workbook_add_worksheet,
      ::workbook_close,          ::lxw_workbook_free,        ::format_set_num_format,
      ::format_set_bold,         ::worksheet_set_column,     ::worksheet_write_string,
      ::worksheet_write_number,  ::worksheet_write_datetime, ::worksheet_freeze_panes,
      ::worksheet_set_landscape, ::worksheet_fit_to_pages,   ::worksheet_repeat_rows,
      ::worksheet_gridlines,     ::worksheet_autofilter,
  };
  // The caller passes its own sizeof(XlsxWriterCalls); where the sizes differ the module returns
  // null, and xlsxwriter_calls() then throws ELIBACC.
  return table_size == sizeof kCalls ? &kCalls : nullptr;
}
