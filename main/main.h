#pragma once
// The main window: the card-number field, the four prize-class columns with their
// verdicts, near-miss distances and win tallies, the card tally, and the mode
// switch between family mode (whole number, then "実行") and business mode (digit
// by digit from the ones place).
#include <cstdint>
#include <memory>
#include <string>

#include "checks/card_check.h"
#include "checks/spoken.h"
#include "numbers/numbers.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/sound.h"
#include "record/sitting.h"

class TfomNumber;
class TfomRecord;

class TfomMain : public ui::Form {
 public:
  // `numbers` is the program's one winning-number table, kept by the caller;
  // `fomNumber` is the registration dialog, shown modally on demand.
  // The layout is built and FormCreate has run when the constructor returns.
  TfomMain(tavelorin::WinningNumbers& numbers, TfomNumber& fomNumber, ui::SoundService& sound);
  // The same with a dialog of its own, made the first time it is to be shown (with
  // a complete number.dat the program may never need it, and building it costs
  // start-up time) and kept until the window's end.
  TfomMain(tavelorin::WinningNumbers& numbers, ui::SoundService& sound);
  ~TfomMain() override;

  // Components, as the layout names them (owned by the window, as Qt children).
  ui::Label* lblMode = nullptr;
  ui::Button* btnMode = nullptr;
  ui::Edit* edtNum2 = nullptr;
  ui::Edit* edtNum = nullptr;
  ui::Label* lblHint = nullptr;
  ui::Button* btnGo = nullptr;
  ui::Button* btnNumber = nullptr;
  ui::Label* lbl1tou = nullptr;
  ui::Label* lbl2tou = nullptr;
  ui::Label* lbl3tou = nullptr;
  ui::Label* lbl4tou = nullptr;
  ui::Label* lblGng1 = nullptr;
  ui::Label* lblGng2 = nullptr;
  ui::Label* lblGng3 = nullptr;
  ui::Label* lblGng4 = nullptr;
  ui::Label* lblSa1num = nullptr;
  ui::Label* lblSa1 = nullptr;
  ui::Label* lblSa2num = nullptr;
  ui::Label* lblSa2 = nullptr;
  ui::Label* lblSa3num = nullptr;
  ui::Label* lblSa3 = nullptr;
  ui::Label* lblSa4num = nullptr;
  ui::Label* lblSa4 = nullptr;
  ui::Label* lblSumCount = nullptr;
  ui::Label* lblMai = nullptr;
  ui::Label* lblCount1 = nullptr;
  ui::Label* lblMai1 = nullptr;
  ui::Label* lblCount2 = nullptr;
  ui::Label* lblMai2 = nullptr;
  ui::Label* lblCount3 = nullptr;
  ui::Label* lblMai3 = nullptr;
  ui::Label* lblCount4 = nullptr;
  ui::Label* lblMai4 = nullptr;
  ui::Button* btnAll_1 = nullptr;
  ui::Button* btn1_1 = nullptr;
  ui::Button* btn2_1 = nullptr;
  ui::Button* btn3_1 = nullptr;
  ui::Button* btn4_1 = nullptr;
  ui::Button* btnReset = nullptr;
  // Ours, not the layout's: opens the record window 照合記録.
  ui::Button* btnRecord = nullptr;

  // 1 in family mode, 0 in business mode.
  std::uint8_t Mode = 0;
  // Business mode: the card being typed has been added to the card tally.
  std::uint8_t CardCounted = 0;

  // Window events.
  void FormCreate();
  // The load sequence: insists on a complete number.dat, then builds the table.
  void FormActivate();

  // Component events.
  void btnNumberClick();
  void edtNum2Enter();
  void edtNumChange();
  void btnGoClick();
  void btnModeClick();
  void btnAll_1Click();
  void btn1_1Click();
  void btn2_1Click();
  void btn3_1Click();
  void btn4_1Click();
  void btnResetClick();
  void btnRecordClick();
  // The cards checked in this sitting, as the record window shows them.
  const tavelorin::Sitting& sitting() const { return sitting_; }
  TfomRecord* record_window() const { return fomRecord_.get(); }

  // Verdict display of prize class k (1..4).
  void ClearVerdicts();
  void ShowHit(int k);
  void ShowMiss(int k);
  void ShowClose(int k);
  // Business mode: the class is still open; its label keeps its colours.
  void ShowUndecided(int k);

  // Adds `delta` to the decimal integer a tally label shows (no bounds; wraps in
  // 32 bits like the rest of the program's arithmetic).
  void tally_step(ui::Label* tally, std::int32_t delta);

  // The labels of prize class k (1..4): its column of the window.
  struct Column {
    ui::Label* heading;
    ui::Label* verdict;
    ui::Label* distance;
    ui::Label* distance_unit;
    ui::Label* wins;  // the class's win tally
  };
  Column column(int k) const;

 private:
  TfomMain(tavelorin::WinningNumbers& numbers, TfomNumber* fomNumber, ui::SoundService& sound);
  void build_layout();
  // A tally by number: tavelorin::kCardTally or a class 1..4.
  ui::Label* tally(int which) const;
  void correct_tally(int which);
  void check_family_card();
  void check_business_digits();
  void clear_business_card();
  void set_distances_visible(bool visible);
  // What the labels show, for the words a screen reader is told.
  tavelorin::Shown shown() const;

  tavelorin::WinningNumbers& numbers_;
  // The dialog, made on demand, and owned by this window from its first showing.
  TfomNumber& registration_dialog();
  TfomNumber* fomNumber_;  // nullptr until a dialog of its own is made
  std::unique_ptr<TfomNumber> own_dialog_;
  bool owns_dialog_window_ = false;  // set_owner has been called on fomNumber_
  ui::SoundService& sound_;

  // The record of the sitting: each card checked, apart from the tallies.
  void build_record_button();
  void record_business_card();
  void entry_recorded();
  tavelorin::Sitting sitting_;
  std::unique_ptr<TfomRecord> fomRecord_;  // made when first opened
};
