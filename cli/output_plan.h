#pragma once
// What one run of tavelorin-check writes, and where: decided once from the
// options, before any card is checked.
#include "cli/options.h"

namespace tavelorin {

// Which cards are rows.
enum class Rows { kAll, kHits, kNone };
enum class RowFormat { kText, kCsv };

struct OutputPlan {
  Rows rows = Rows::kAll;
  RowFormat format = RowFormat::kText;
  // The rows go into the file of -o, by the safe save; else to standard output.
  bool to_file = false;
  bool header = false;           // the CSV's header row before the rows
  bool byte_order_mark = false;  // before everything: a CSV file starts with it
  // The totals to standard output after the rows; the duplicates are counted
  // only for them.
  bool totals = false;

  bool operator==(const OutputPlan&) const = default;
};

// For options that parsed without error.
OutputPlan plan_output(const Options& options);

}  // namespace tavelorin
