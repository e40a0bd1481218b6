#include "record/summary.h"

#include <new>

namespace tavelorin {
namespace {

std::uint32_t* zeroed_table() {
  // calloc rather than new[]: a block this large comes as fresh zero pages,
  // so nothing is written and no page is touched before a number falls in it.
  void* table = std::calloc(static_cast<std::size_t>(kSixDigitNumbers), sizeof(std::uint32_t));
  if (table == nullptr) throw std::bad_alloc();
  return static_cast<std::uint32_t*>(table);
}

std::size_t index_of(const CardNumber& number) {
  std::size_t value = 0;
  for (char digit : number) value = value * 10 + static_cast<std::size_t>(digit - '0');
  return value;
}

}  // namespace

void Totals::add(const Entry& entry) {
  ++cards;
  for (int k = 1; k <= kPrizeClasses; ++k) {
    if (entry.verdicts[k] == Verdict::kHit) ++wins[k];
  }
  if (entry.duplicate_of != 0) ++duplicates;
}

bool Totals::any_win() const {
  for (int k = 1; k <= kPrizeClasses; ++k) {
    if (wins[k] != 0) return true;
  }
  return false;
}

std::string_view keeping_note(RecordKeeping keeping) {
  switch (keeping) {
    case RecordKeeping::kNoJournal:
    case RecordKeeping::kKept:
      break;
    case RecordKeeping::kNotKept:
      return "※記録をファイルに残せません。終了で消えます";
    case RecordKeeping::kInUse:
      return "※ほかの Tavelorin が記録中。終了で消えます";
  }
  return {};
}

DuplicateTracker::DuplicateTracker() : first_(zeroed_table()) {}

std::uint32_t DuplicateTracker::first_order(const CardNumber& number, std::uint32_t order) {
  if (!is_whole_number(number)) return 0;
  std::uint32_t& first = first_.get()[index_of(number)];
  if (first != 0) return first;
  first = order;
  return 0;
}

void DuplicateTracker::clear() { first_.reset(zeroed_table()); }

}  // namespace tavelorin
