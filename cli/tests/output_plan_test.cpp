/*
 * Checks that plan_output turns parsed command-line options into where rows go, which rows and
 * format, and whether a header, byte order mark and totals are written. Each case feeds argument
 * lists through parse_options first. Separate cases check that asking for CSV and totals both on
 * standard output is rejected.
 */
#include "cli/output_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavelorin {
namespace {

// Prepends a program name and adds a terminating null pointer, as argv has. The pointers point
// into the by-value copy of the arguments, which outlives the parse_options call.
Options parsed(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "tavelorin-check");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return parse_options(static_cast<int>(arguments.size()), argv.data());
}

TEST(OutputPlan, WhatGoesWhere) {
  constexpr auto kAll = Rows::kAll, kHits = Rows::kHits, kNone = Rows::kNone;
  constexpr auto kText = RowFormat::kText, kCsv = RowFormat::kCsv, kBook = RowFormat::kWorkbook;
  struct Case {
    std::vector<std::string> arguments;
    OutputPlan plan;  // rows, format, to_file, header, byte_order_mark, totals
  };
  // "-o -" means CSV to standard output: it gets a header but no byte order mark. A .csv file gets
  // both. A .xlsx suffix, matched in any case, picks the workbook over --csv, and only the last
  // suffix counts. With a file, --summary keeps the rows and adds totals; without one, it replaces
  // them.
  const Case cases[] = {
      {{}, {kAll, kText, false, false, false, false}},
      {{"--hits"}, {kHits, kText, false, false, false, false}},
      {{"--summary"}, {kNone, kText, false, false, false, true}},
      {{"--summary", "--hits"}, {kNone, kText, false, false, false, true}},
      {{"--csv"}, {kAll, kCsv, false, true, false, false}},
      {{"--csv", "--hits"}, {kHits, kCsv, false, true, false, false}},
      {{"-o", "-"}, {kAll, kCsv, false, true, false, false}},
      {{"-o", "-", "--hits"}, {kHits, kCsv, false, true, false, false}},
      {{"-o", "x.csv"}, {kAll, kCsv, true, true, true, false}},
      {{"-o", "x.csv", "--csv"}, {kAll, kCsv, true, true, true, false}},
      {{"--output=x.csv", "--hits"}, {kHits, kCsv, true, true, true, false}},
      {{"-o", "x.csv", "--summary"}, {kAll, kCsv, true, true, true, true}},
      {{"-o", "x.csv", "--summary", "--hits"}, {kHits, kCsv, true, true, true, true}},
      {{"-o", "x.xlsx"}, {kAll, kBook, true, false, false, false}},
      {{"-o", "X.XLSX", "--csv", "--hits"}, {kHits, kBook, true, false, false, false}},
      {{"-o", "x.xlsx", "--summary"}, {kAll, kBook, true, false, false, true}},
      {{"-o", ".xlsx"}, {kAll, kBook, true, false, false, false}},
      {{"-o", "x.xlsx.csv"}, {kAll, kCsv, true, true, true, false}},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& argument : c.arguments) name += argument + " ";
    SCOPED_TRACE(name);
    const Options options = parsed(c.arguments);
    ASSERT_EQ(options.error, "");
    EXPECT_EQ(plan_output(options), c.plan);
  }
  // Standard output cannot hold the CSV and the totals both.
  for (auto arguments :
       {std::vector<std::string>{"--summary", "--csv"}, {"--summary", "-o", "-"}}) {
    // Any non-empty error counts here; the exact text is not checked.
    EXPECT_NE(parsed(arguments).error, "");
  }
}

}  // namespace
}  // namespace tavelorin
