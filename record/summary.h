#pragma once
// What a record adds up to, and which of its cards were checked before.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "record/entry.h"

namespace tavelorin {

// Totals of a record: the summary line of 照合記録 and tavelorin-check --summary.
struct Totals {
  std::uint64_t cards = 0;
  PerClass<std::uint64_t> wins{};  // あたり per class 1..4
  std::uint64_t duplicates = 0;    // entries marked as a duplicate

  // Counts one entry, as it was marked.
  void add(const Entry& entry);
  // Whether some class of some card was a hit.
  bool any_win() const;
};

// Whether a record is kept beyond the program's run, for the summary line.
enum class RecordKeeping {
  kNoJournal,  // no journal was asked for (a test, a tool): nothing to say
  kKept,       // every change is written to the journal
  kNotKept,    // the journal cannot be written (a full disk, a read-only folder): memory only
  kInUse,      // another program keeps the journal: this record is in memory only
};

// What the summary line says first of a record kept as `keeping` (UTF-8), short
// enough to show beside the totals in a narrow window: empty while it is kept,
// or when no journal was asked for.
std::string_view keeping_note(RecordKeeping keeping);

// Remembers the 順 of the first entry of each six-digit number, 000000 to 999999.
// Its table is one 4-byte slot per number (4 MB), taken from the system as
// zero pages: memory is spent only on the pages that numbers seen fall in.
// Numbers with an untyped place ('*') are not six-digit numbers: never marked,
// never remembered.
class DuplicateTracker {
 public:
  DuplicateTracker();

  // The 順 of the first entry with `number`, or 0 when there is none yet, in
  // which case `order` (> 0) is remembered as that first.
  std::uint32_t first_order(const CardNumber& number, std::uint32_t order);
  // Forgets every number (the record's own clear action).
  void clear();

 private:
  struct Free {
    void operator()(std::uint32_t* table) const { std::free(table); }
  };
  std::unique_ptr<std::uint32_t, Free> first_;
};

}  // namespace tavelorin
