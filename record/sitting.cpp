#include "record/sitting.h"

#include <algorithm>

namespace tavelorin {

bool is_business_card(std::string_view display) {
  return !display.empty() && display.size() <= CardNumber{}.size() &&
         std::all_of(display.begin(), display.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::uint32_t Sitting::add_family(std::int32_t card, const FamilyCheck& check, std::int64_t time) {
  return add(family_entry(card, check), time);
}

std::uint32_t Sitting::add_business(std::string_view display,
                                    const PerClass<std::optional<Verdict>>& verdicts,
                                    std::int64_t time) {
  if (!is_business_card(display)) return 0;
  Entry entry;
  entry.mode = Mode::kBusiness;
  entry.number.fill(kUntypedPlace);
  std::copy(display.begin(), display.end(), entry.number.end() - display.size());
  entry.verdicts = verdicts;
  return add(entry, time);
}

std::uint32_t Sitting::add(Entry entry, std::int64_t time) {
  entry.order = static_cast<std::uint32_t>(entries_.size() + 1);
  entry.time = time;
  entry.duplicate_of = first_of_number_.first_order(entry.number, entry.order);
  totals_.add(entry);
  entries_.push_back(entry);
  return entry.order;
}

void Sitting::clear() {
  entries_.clear();
  entries_.shrink_to_fit();
  first_of_number_.clear();
  totals_ = {};
}

bool Sitting::won(std::size_t index) const {
  const auto& verdicts = entries_[index].verdicts;
  return std::find(verdicts.begin(), verdicts.end(), Verdict::kHit) != verdicts.end();
}

}  // namespace tavelorin
