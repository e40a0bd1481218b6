#include "cli/output_plan.h"

namespace tavelorin {

OutputPlan plan_output(const Options& options) {
  OutputPlan plan;
  plan.to_file = !options.output_file.empty();
  plan.format = options.csv || plan.to_file ? RowFormat::kCsv : RowFormat::kText;
  // --summary keeps standard output for the totals: rows only into a file.
  if (options.summary && !plan.to_file) {
    plan.rows = Rows::kNone;
  } else {
    plan.rows = options.hits ? Rows::kHits : Rows::kAll;
  }
  plan.header = plan.format == RowFormat::kCsv && plan.rows != Rows::kNone;
  plan.byte_order_mark = plan.to_file;
  plan.totals = options.summary;
  return plan;
}

}  // namespace tavelorin
