#pragma once
// The checking desk: the main window's state as data, and the operations of its
// buttons and keys. The window shows what the desk holds and forwards its events;
// nothing here knows a widget, and no label's text is ever read back.
//
// The desk holds:
//  - the mode, and the card being typed: the card field's text, in business mode
//    its display in normal order, and whether that card was counted yet;
//  - what each prize class's column shows (its verdict with the label's colours,
//    the near-miss distance, the win tally) and the card tally;
//  - the record of the sitting: every card checked, apart from the tallies.
//
// The tallies are the integers their labels show: 32 bits, no bounds. A step
// wraps as two's complement: -1 on 0 gives -1, +1 on 2147483647 gives
// -2147483648.
//
// Each operation returns what the window does besides showing the state again:
// the sounds to request, a message, the sentence for a screen reader, and how
// many entries the record gained.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/card_check.h"
#include "checks/spoken.h"
#include "numbers/numbers.h"
#include "record/entry.h"
#include "record/sitting.h"
#include "runtime/errors.h"

namespace tavelorin {

struct DeskUpdate {
  // The mode changed: the window takes the other mode's look.
  bool mode_switched = false;
  // The display was emptied and then written with the field reversed: two changes.
  bool display_rebuilt = false;
  // A text the integer conversion refused. Reported as that error once the state
  // is shown; nothing below it happens then.
  std::optional<ConversionError> failure;
  // Sounds to request, in order; a later one cuts off an earlier one.
  std::vector<std::string_view> sounds;
  // A plain message box (CP932); empty for none.
  std::string message;
  // What a screen reader is told (CP932); empty for nothing.
  std::string spoken;
  // Entries the record gained: the last `recorded` of the sitting.
  std::size_t recorded = 0;
};

class Desk {
 public:
  // Seconds since the epoch, for the record's time stamps.
  using Clock = std::int64_t (*)();
  static std::int64_t system_time();

  // `numbers` is the program's winning-number table, which the load sequence
  // rebuilds: each check reads it as it is then. `sitting` is the record to go on
  // with. The desk starts in family mode with every tally 0.
  explicit Desk(const WinningNumbers& numbers, Sitting sitting = {}, Clock clock = system_time);

  // The card field now holds `text` (CP932). Family mode: the verdicts and
  // distances blank. Business mode: the digits typed so far, ones place first, are
  // checked; the first digit of a card counts it. A first digit typed over the
  // card shown (one digit that does not begin its text) records that card.
  DeskUpdate edit(std::string_view text);
  // 実行 in family mode: checks the card in the field, counts it and records it.
  // クリア in business mode: records the card, then empties the field and the
  // verdicts for the next one.
  DeskUpdate go();
  // Family to business mode or back; the card being typed in business mode is
  // recorded. The verdicts blank and the field empties; the tallies stay.
  DeskUpdate switch_mode();
  // -1 on one tally: kCardTally or a class 1..4.
  DeskUpdate correct_tally(int which);
  // Every tally to 0; nothing else changes.
  DeskUpdate reset_tallies();
  // A 連番 set of `count` cards from `first`: each checked in family mode and
  // recorded, all counted in the tallies; the verdicts shown stay. A set out of
  // bounds gives the message and changes nothing.
  DeskUpdate check_set(std::int32_t first, std::int32_t count);
  // Empties the record; the tallies stay.
  void clear_record();
  // Checks every entry of the record again against the numbers in force; the
  // tallies and verdicts shown stay. Returns how many entries changed a verdict.
  std::size_t recheck_record();
  // The winning numbers were (re)loaded: the cards recorded from now on are filed
  // under the numbers now in force.
  void numbers_loaded();

  Mode mode() const { return mode_; }
  // The card field's text, and the display of business mode (CP932).
  const std::string& typed() const { return typed_; }
  const std::string& display() const { return display_; }
  const Shown& shown() const { return shown_; }
  const Sitting& sitting() const { return sitting_; }
  // The record itself: for the journal that restores and keeps it, and for a
  // test that writes entries of its own. Neither changes a tally.
  Sitting& sitting() { return sitting_; }

 private:
  DeskUpdate check_family_card();
  DeskUpdate check_business_digits();
  DeskUpdate clear_business_card();
  std::size_t record_business_card();
  void keep_drawing_in_force();
  void ClearVerdicts();
  // The display operations, on the desk's copy of the labels.
  void ShowHit(int k);
  void ShowMiss(int k);
  void ShowClose(int k);
  void ShowUndecided(int k);
  std::int32_t& tally(int which);

  const WinningNumbers& numbers_;
  Clock clock_;
  Mode mode_ = Mode::kFamily;
  // Business mode: the card being typed has been added to the card tally.
  bool card_counted_ = false;
  std::string typed_;
  std::string display_;
  Shown shown_;
  Sitting sitting_;
};

}  // namespace tavelorin
