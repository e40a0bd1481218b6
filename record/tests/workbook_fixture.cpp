// Writes a small record as a workbook, for the tests that read it back with the
// spreadsheet tools (openpyxl, LibreOffice), and prints the CSV's header line:
//   workbook_fixture FILE.xlsx [ENTRIES_PER_SHEET]
// The entries are those of a sitting in both modes, at 2026-12-12 12:43:11 UTC
// and 65 seconds later (TZ decides the local time written), checked against
// 123456 654321 12345 1234 4321 07 27 43 (the last entry's lines hold a tab).
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "record/csv.h"
#include "record/workbook.h"
#include "runtime/errors.h"

namespace {

using tavelorin::Entry;
using tavelorin::Mode;
using tavelorin::Verdict;

constexpr std::int64_t kEvening = 1797079391;
constexpr auto kHit = Verdict::kHit;
constexpr auto kMiss = Verdict::kMiss;
constexpr auto kClose = Verdict::kClose;
constexpr std::nullopt_t kOpen = std::nullopt;

Entry entry(std::uint32_t order, const char (&number)[7], Mode mode,
            tavelorin::PerClass<std::optional<Verdict>> verdicts,
            tavelorin::PerClass<std::int32_t> distances = {}, std::uint32_t duplicate_of = 0) {
  Entry e;
  e.order = order;
  e.time = mode == Mode::kFamily ? kEvening : kEvening + 65;
  std::copy(number, number + 6, e.number.begin());
  e.mode = mode;
  e.verdicts = verdicts;
  e.distances = distances;
  e.duplicate_of = duplicate_of;
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: workbook_fixture FILE.xlsx [ENTRIES_PER_SHEET]\n");
    return 2;
  }
  const Entry entries[] = {
      entry(1, "000031", Mode::kFamily, {kOpen, kMiss, kMiss, kMiss, kClose},
            {0, 123425, 12314, 969, 4}),
      entry(2, "****27", Mode::kBusiness, {kOpen, kOpen, kOpen, kOpen, kHit}),
      entry(3, "000031", Mode::kFamily, {kOpen, kMiss, kMiss, kMiss, kClose},
            {0, 123425, 12314, 969, 4}, 1),
      entry(4, "999999", Mode::kFamily, {kOpen, kClose, kClose, kClose, kClose},
            {0, -5, 250, 100, 2}),
      entry(5, "000001", Mode::kBusiness, {kOpen, kMiss, kMiss, kMiss, kMiss}),
  };
  try {
    tavelorin::WorkbookWriter writer(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 0);
    for (const Entry& e : entries) {
      writer.append_row(e, e.order < 5 ? "123456 654321 12345 1234 4321 07 27 43"
                                       : "123456 654321 12345 1234 4321 07 27 4\t3");
    }
    writer.save(argv[1]);
    std::string header;
    tavelorin::CsvWriter::append_header(header);
    std::fputs(header.c_str(), stdout);
  } catch (const tavelorin::Error& error) {
    std::fprintf(stderr, "workbook_fixture: %s\n", error.what());
    return 1;
  }
  return 0;
}
