#pragma once
// What one run of tavelorin-check writes, and where: decided once from the
// options, before any card is checked.
#include "cli/options.h"

namespace tavelorin {

// Which cards are rows.
enum class Rows { kAll, kHits, kNone };
// kWorkbook: an Excel workbook (-o FILE.xlsx), the CSV's columns in typed cells.
enum class RowFormat { kText, kCsv, kWorkbook };

struct OutputPlan {
  Rows rows = Rows::kAll;
  RowFormat format = RowFormat::kText;
  // The rows go into the file of -o, by the safe save; else to standard output.
  bool to_file = false;
  bool header = false;           // the CSV's header row before the rows (a workbook has its own)
  bool byte_order_mark = false;  // before everything: a CSV file starts with it
  // The totals to standard output after the rows; the duplicates are counted
  // only for them.
  bool totals = false;

  bool operator==(const OutputPlan&) const = default;
};

// For options that parsed without error. -o FILE writes a workbook when FILE
// ends in .xlsx (in any case), else the CSV.
OutputPlan plan_output(const Options& options);

}  // namespace tavelorin
