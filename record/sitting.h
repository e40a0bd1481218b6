#pragma once
// The record of a sitting: every card checked since the program started (or the
// record was last cleared), in the order checked, each marked when its six-digit
// number was checked before. Kept apart from the window's tallies, which the user
// corrects by hand: -1 and Reset change no entry.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "record/entry.h"
#include "record/summary.h"

namespace tavelorin {

// Whether a business-mode display is a card: one to six ASCII digits. Anything
// else (a letter typed, or a sign or "$" that the integer conversion would take)
// is none.
bool is_business_card(std::string_view display);

class Sitting {
 public:
  // A family-mode check of `card` (1..999999) at `time` (seconds since the epoch).
  // Returns the entry's 順.
  std::uint32_t add_family(std::int32_t card, const FamilyCheck& check, std::int64_t time);
  // A business-mode card as its display shows it, in normal order, with the
  // verdicts its labels show. Returns the entry's 順, or 0 when the display is no
  // card (see is_business_card): nothing is added then.
  std::uint32_t add_business(std::string_view display,
                             const PerClass<std::optional<Verdict>>& verdicts, std::int64_t time);
  // Empties the record: the next entry is 順 1 again, and no number is a duplicate.
  void clear();

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // The entry at `index` (0-based; its 順 is index + 1).
  const Entry& entry(std::size_t index) const { return entries_[index]; }
  // Whether the entry at `index` hit at least one class.
  bool won(std::size_t index) const;
  const Totals& totals() const { return totals_; }

 private:
  std::uint32_t add(Entry entry, std::int64_t time);

  // A deque grows a chunk at a time, never copying what it holds: a sitting of
  // 10^5 cards costs about 60 bytes a card, never twice that after a growth.
  std::deque<Entry> entries_;
  DuplicateTracker first_of_number_;
  Totals totals_;
};

}  // namespace tavelorin
