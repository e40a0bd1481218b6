/*
 * Derives the OutputPlan from the parsed options in one pass. The format comes from -o's name and
 * --csv, and the rows from --summary and --hits. The header, byte order mark and totals then
 * follow from those choices.
 */
#include "cli/output_plan.h"

#include <algorithm>
#include <string_view>

namespace tavelorin {
namespace {

bool names_a_workbook(std::string_view path) {
  constexpr std::string_view kSuffix = ".xlsx";
  if (path.size() < kSuffix.size()) return false;
  // Only the path's ASCII letters are lowered, so "List.XLSX" names a workbook.
  return std::equal(kSuffix.begin(), kSuffix.end(), path.end() - kSuffix.size(),
                    [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
}

}  // namespace

OutputPlan plan_output(const Options& options) {
  OutputPlan plan;
  plan.to_file = !options.output_file.empty();
  if (plan.to_file && names_a_workbook(options.output_file)) {
    plan.format = RowFormat::kWorkbook;
  } else {
    // An -o file not ending in .xlsx gets CSV even without --csv.
    plan.format = options.csv || plan.to_file ? RowFormat::kCsv : RowFormat::kText;
  }
  // --summary keeps standard output for the totals: rows only into a file.
  if (options.summary && !plan.to_file) {
    plan.rows = Rows::kNone;
  } else {
    plan.rows = options.hits ? Rows::kHits : Rows::kAll;
  }
  plan.header = plan.format == RowFormat::kCsv && plan.rows != Rows::kNone;
  plan.byte_order_mark = plan.format == RowFormat::kCsv && plan.to_file;
  plan.totals = options.summary;
  return plan;
}

}  // namespace tavelorin
