#pragma once
// The record of a sitting: every card checked since the program started (or the
// record was last cleared), in the order checked, each with the winning numbers
// it was checked against and marked when its six-digit number was checked before
// against the same numbers. Kept apart from the window's tallies, which the user
// corrects by hand: -1 and Reset change no entry.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "record/drawing.h"
#include "record/entry.h"
#include "record/summary.h"

namespace tavelorin {

// Whether a business-mode display shows a card: at least one digit. A display
// with a sign, a blank, a '$' or a letter in some places ("+27", " 27", "$27")
// is the card of its digits.
bool is_business_card(std::string_view display);

// The number a business-mode display shows: each of the six places from the
// ones place is the display's character there when it is a digit, else '*'
// (a place not typed, or typed as no digit): "+27" and "27" give "****27".
CardNumber business_number(std::string_view display);

// The verdicts that typing the digits of `number` one by one from the ones place
// shows, under the winning numbers' tails: the business-mode check replayed.
// Only the digits from the ones place up to the first place that is no digit
// count.
PerClass<std::optional<Verdict>> business_verdicts(const WinTailTable& win_tail,
                                                   const CardNumber& number);

class Sitting;

// Told of every change of a record as it happens, so that a journal can keep it.
class SittingLog {
 public:
  virtual ~SittingLog() = default;
  // The entry at `index` has just been added.
  virtual void added(const Sitting& sitting, std::size_t index) = 0;
  // The record has just been emptied.
  virtual void cleared(const Sitting& sitting) = 0;
  // Every entry has just been checked again against the drawing in force.
  virtual void rechecked(const Sitting& sitting) = 0;
  virtual RecordKeeping keeping() const = 0;
};

class Sitting {
 public:
  Sitting();

  // The winning numbers in force for the entries added from now on. A drawing
  // equal to one the record holds already is that one again. Returns whether the
  // numbers in force changed.
  bool set_drawing(const Drawing& drawing);
  // The drawing in force, and its index in this record.
  const Drawing& drawing() const { return drawings_[current_]; }
  std::uint32_t drawing_index() const { return current_; }
  // A drawing by the index an entry holds.
  const Drawing& drawing(std::uint32_t index) const { return drawings_[index]; }

  // A family-mode check of `card` (1..999999) at `time` (seconds since the
  // epoch) under the drawing in force: its distances and verdicts are those of
  // check_card with that drawing's table. Returns the entry's 順.
  std::uint32_t add_family(std::int32_t card, std::int64_t time);
  // A business-mode card as its display shows it, in normal order, with the
  // verdicts its labels show. Returns the entry's 順, or 0 when the display is no
  // card (see is_business_card): nothing is added then.
  std::uint32_t add_business(std::string_view display,
                             const PerClass<std::optional<Verdict>>& verdicts, std::int64_t time);
  // The same for a number already in its six places (a journal read back).
  std::uint32_t add_business(const CardNumber& number,
                             const PerClass<std::optional<Verdict>>& verdicts, std::int64_t time);
  // Empties the record: the next entry is 順 1 again, and no number is a duplicate.
  // The drawing in force stays.
  void clear();
  // Checks every entry again against the drawing in force: family entries in
  // full, business entries by their typed digits. The duplicate marks and totals
  // follow. Returns how many entries changed a verdict.
  std::size_t recheck();

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // The entry at `index` (0-based; its 順 is index + 1).
  Entry entry(std::size_t index) const;
  // Whether the entry at `index` hit at least one class.
  bool won(std::size_t index) const;
  const Totals& totals() const { return totals_; }

  // Whether the entry at `index` was checked against other numbers than the
  // entry before it: where the numbers changed within the record.
  bool numbers_changed_at(std::size_t index) const;
  // Whether some entry was checked against other numbers than those in force.
  bool has_other_drawings() const { return entries_of_current_ != entries_.size(); }

  // The journal, or none. Not owned.
  void set_log(SittingLog* log) { log_ = log; }
  RecordKeeping keeping() const {
    return log_ != nullptr ? log_->keeping() : RecordKeeping::kNoJournal;
  }

 private:
  // An entry as kept: a family entry's distances and verdicts follow from its
  // card and drawing, so only a business entry keeps its verdicts.
  struct Kept {
    std::int64_t time;
    std::uint32_t drawing;
    std::uint32_t duplicate_of;
    // Bits 0-19: the value of the digits; bits 20-25: which places hold a digit
    // (bit 20 the ones place); bit 26: business mode.
    std::uint32_t number;
    // Business mode: two bits a class from bit 0 (class 1): 0 open, then
    // Verdict + 1.
    std::uint8_t verdicts;
  };
  static_assert(sizeof(Kept) == 24);

  std::uint32_t add(Kept kept);
  PerClass<std::optional<Verdict>> verdicts_of(const Kept& kept) const;
  // The 順 of the first entry with the same number and drawing, or 0 when `index`
  // is the first, in which case it is remembered as that.
  std::uint32_t first_of(std::size_t index);
  void grow_firsts();
  void count(const Kept& kept);

  std::vector<Drawing> drawings_;
  std::uint32_t current_ = 0;
  std::size_t entries_of_current_ = 0;
  // A deque grows a block at a time, never copying what it holds.
  std::deque<Kept> entries_;
  // Open addressing over the first entry of each (drawing, number): 1 + the
  // entry's index, 0 for a free slot. Four bytes a slot, at most three quarters
  // full before it doubles: memory grows with the cards, not with the range of
  // numbers they fall in.
  std::vector<std::uint32_t> firsts_;
  std::size_t firsts_used_ = 0;
  Totals totals_;
  SittingLog* log_ = nullptr;
};

}  // namespace tavelorin
