#include "desk/desk.h"

#include <ctime>
#include <utility>

#include "record/drawing.h"
#include "record/number_set.h"
#include "runtime/conversion.h"
#include "runtime/cp932.h"

namespace tavelorin {
namespace {

// A tally step: 32-bit two's complement, as the labels have always counted.
void step(std::int32_t& tally, std::int32_t delta) {
  tally = static_cast<std::int32_t>(static_cast<std::uint32_t>(tally) +
                                    static_cast<std::uint32_t>(delta));
}

}  // namespace

std::int64_t Desk::system_time() { return std::time(nullptr); }

Desk::Desk(const WinningNumbers& numbers, Sitting sitting, Clock clock)
    : numbers_(numbers), clock_(clock), sitting_(std::move(sitting)) {
  numbers_loaded();
}

void Desk::numbers_loaded() { sitting_.set_drawing(drawing_in_force(numbers_)); }

// The record checks its family cards again from its drawing in force, and files
// each card under that drawing: it must hold the table this desk has just shown.
void Desk::keep_drawing_in_force() {
  if (sitting_.drawing().win_no != numbers_.WinNo) numbers_loaded();
}

DeskUpdate Desk::edit(std::string_view text) {
  if (mode_ == Mode::kFamily) {
    typed_ = text;
    // The verdicts on screen belong to the number in the field, or to none.
    ClearVerdicts();
    return {};
  }
  // The first digit of a new card typed over the whole of the last one (its text
  // selected when the focus came back to the field, after -1 or from the record
  // window): the last card was counted and shown, and enters the record as a
  // cleared one would. One digit left by deleting the others is the same card.
  const bool replaced = text.size() == 1 && !typed_.empty() && !typed_.starts_with(text);
  const std::size_t recorded = replaced ? record_business_card() : 0;
  typed_ = text;
  DeskUpdate update = check_business_digits();
  update.recorded += recorded;
  return update;
}

DeskUpdate Desk::go() {
  return mode_ == Mode::kFamily ? check_family_card() : clear_business_card();
}

// ---- Family mode ---------------------------------------------------------------

DeskUpdate Desk::check_family_card() {
  DeskUpdate update;
  std::int32_t card = 0;
  try {
    card = str_to_int(typed_);
  } catch (const ConversionError& error) {
    update.failure = error;  // before anything is written
    return update;
  }
  if (!card_in_range(card)) {
    // A card has the six digits that class 1 compares.
    update.message = digits_message(kDigitsOfClass[1]);
    update.spoken = update.message;
    return update;
  }
  const FamilyCheck check = check_card(numbers_.WinNo, card);
  for (int k = 1; k <= kPrizeClasses; ++k) shown_.classes[k].distance = check.distance[k];
  for (int k = 1; k <= kPrizeClasses; ++k) {
    switch (check.verdict[k]) {
      case Verdict::kHit:
        ShowHit(k);
        update.sounds.push_back(hit_sound(k));
        break;
      case Verdict::kMiss:
        ShowMiss(k);
        break;
      case Verdict::kClose:
        ShowClose(k);
        break;
    }
  }
  step(shown_.cards, +1);
  keep_drawing_in_force();
  sitting_.add_family(card, clock_());
  update.recorded = 1;
  update.spoken = spoken_verdicts(shown_);
  return update;
}

// ---- Business mode -------------------------------------------------------------

DeskUpdate Desk::check_business_digits() {
  DeskUpdate update;
  const int length = static_cast<int>(typed_.size());
  if (length == 0) {
    display_.clear();
    ClearVerdicts();
    return update;
  }
  const PerClass<std::optional<Verdict>> before = shown_.verdicts();
  display_ = reverse_cp932(typed_);
  update.display_rebuilt = true;
  std::int32_t tail = 0;
  try {
    tail = str_to_int(display_);
  } catch (const ConversionError& error) {
    // A letter or a double-byte character: the display shows it, the verdicts and
    // tallies keep the previous run's state.
    update.failure = error;
    return update;
  }
  const PerClass<Decision> decisions = business_decisions(numbers_.WinTail, length, tail);
  for (int k = 1; k <= kPrizeClasses; ++k) {
    switch (decisions[k]) {
      case Decision::kUntouched:
        break;
      case Decision::kUndecided:
        ShowUndecided(k);
        break;
      case Decision::kHit:
        ShowHit(k);
        break;
      case Decision::kMiss:
        ShowMiss(k);
        break;
    }
  }
  // A card is counted once, at its first digit, however often that is retyped.
  if (length == 1 && !card_counted_) {
    card_counted_ = true;
    step(shown_.cards, +1);
  }
  if (const std::string_view sound = completion_sound(shown_.verdicts()); !sound.empty()) {
    update.sounds.push_back(sound);
  }
  update.spoken = spoken_decisions(before, shown_, length);
  return update;
}

DeskUpdate Desk::clear_business_card() {
  DeskUpdate update;
  update.recorded = record_business_card();
  typed_.clear();
  display_.clear();
  ClearVerdicts();
  card_counted_ = false;
  return update;
}

// A business-mode card enters the record as its display shows it, with the
// verdicts shown; a display that is no number adds nothing.
std::size_t Desk::record_business_card() {
  keep_drawing_in_force();
  return sitting_.add_business(display_, shown_.verdicts(), clock_()) != 0 ? 1 : 0;
}

// ---- Mode, tallies, record -------------------------------------------------------

DeskUpdate Desk::switch_mode() {
  DeskUpdate update;
  update.mode_switched = true;
  const bool to_business = mode_ == Mode::kFamily;
  if (!to_business) update.recorded = record_business_card();
  mode_ = to_business ? Mode::kBusiness : Mode::kFamily;
  ClearVerdicts();
  typed_.clear();
  display_.clear();
  // The next digit typed starts a card to count; family mode has no use for it.
  if (to_business) card_counted_ = false;
  // The focus stays in the card field, so a screen reader would hear nothing of it.
  update.spoken = cp932(mode_name(mode_));
  return update;
}

DeskUpdate Desk::correct_tally(int which) {
  step(tally(which), -1);
  DeskUpdate update;
  update.spoken = spoken_tallies(shown_, {which});
  return update;
}

DeskUpdate Desk::reset_tallies() {
  for (const int which : {kCardTally, 1, 2, 3, 4}) tally(which) = 0;
  DeskUpdate update;
  update.spoken = spoken_tallies(shown_, {kCardTally, 1, 2, 3, 4});
  return update;
}

DeskUpdate Desk::check_set(std::int32_t first, std::int32_t count) {
  DeskUpdate update;
  update.message = set_problem(first, count);
  if (!update.message.empty()) return update;
  const std::size_t before = sitting_.size();
  keep_drawing_in_force();
  const SetResult result = tavelorin::check_set(first, count, sitting_, clock_());
  step(shown_.cards, result.count);
  for (int k = 1; k <= kPrizeClasses; ++k) {
    step(shown_.classes[k].wins, static_cast<std::int32_t>(result.winners[k].size()));
  }
  update.recorded = sitting_.size() - before;
  if (const std::string_view sound = set_sound(result); !sound.empty()) {
    update.sounds.push_back(sound);
  }
  update.spoken = spoken_set(result);
  return update;
}

void Desk::clear_record() { sitting_.clear(); }

std::size_t Desk::recheck_record() {
  keep_drawing_in_force();
  return sitting_.recheck();
}

// ---- The verdict display ---------------------------------------------------------

void Desk::ClearVerdicts() {
  for (int k = 1; k <= kPrizeClasses; ++k) {
    ShownClass& column = shown_.classes[k];
    column.background = Verdict::kMiss;  // white; the font colour stays
    column.verdict.reset();
    column.distance.reset();
  }
}

void Desk::ShowHit(int k) {
  ShownClass& column = shown_.classes[k];
  column.background = column.font = Verdict::kHit;
  column.verdict = Verdict::kHit;
  step(column.wins, +1);
}

void Desk::ShowMiss(int k) {
  ShownClass& column = shown_.classes[k];
  column.background = column.font = Verdict::kMiss;
  column.verdict = Verdict::kMiss;
}

// The background stays: white after a clear or a miss, yellow after a hit.
void Desk::ShowClose(int k) {
  ShownClass& column = shown_.classes[k];
  column.font = Verdict::kClose;
  column.verdict = Verdict::kClose;
}

// Business mode: the class is still open; its label keeps its colours.
void Desk::ShowUndecided(int k) { shown_.classes[k].verdict.reset(); }

std::int32_t& Desk::tally(int which) {
  return which == kCardTally ? shown_.cards : shown_.classes[which].wins;
}

}  // namespace tavelorin
