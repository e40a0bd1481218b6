#pragma once
// The main window: the card-number field, the four prize-class columns with their
// verdicts, near-miss distances and win tallies, the card tally, and the mode
// switch between family mode (whole number, then "実行") and business mode (digit
// by digit from the ones place). What it shows is the checking desk's state
// (desk/desk.h); its handlers forward each event to the desk and show the result.
#include <memory>

#include "desk/desk.h"
#include "numbers/numbers.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/sound.h"

class TfomNumber;
class TfomRecord;
namespace tavelorin {
class Journal;
}

class TfomMain : public ui::Form {
 public:
  // `numbers` is the program's one winning-number table, kept by the caller;
  // `fomNumber` is the registration dialog, shown modally on demand.
  // The layout is built and the desk is in family mode when the constructor
  // returns.
  TfomMain(tavelorin::WinningNumbers& numbers, TfomNumber& fomNumber, ui::SoundService& sound);
  // The same with a dialog of its own, made the first time it is to be shown (with
  // a complete number.dat the program may never need it, and building it costs
  // start-up time) and kept until the window's end.
  TfomMain(tavelorin::WinningNumbers& numbers, ui::SoundService& sound);
  ~TfomMain() override;

  // The record goes on in `journal`, which outlives the window: the record it
  // holds is restored into the desk's, and every change is written to it from
  // now on. Its message (a journal set aside, or one that cannot be written)
  // shows once, at the end of the load sequence; a write that fails later shows
  // its message once, when the step that wrote is done. Before the first show.
  void keep_record(tavelorin::Journal& journal);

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

  // Window events.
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

  // What the window shows, and the record of the sitting.
  const tavelorin::Desk& desk() const { return desk_; }
  TfomRecord* record_window() const { return fomRecord_.get(); }

  // The labels of prize class k (1..4): its column of the window.
  struct Column {
    ui::Label* verdict;
    ui::Label* distance;
    ui::Label* wins;  // the class's win tally
  };
  Column column(int k) const;

 private:
  TfomMain(tavelorin::WinningNumbers& numbers, TfomNumber* fomNumber, ui::SoundService& sound);
  void build_layout();
  void build_record_button();
  // Shows the desk's state again, requests the sounds, shows the message box; a
  // refused conversion is raised here as the error it is, once the state shows.
  void render(const tavelorin::DeskUpdate& update);
  void show_columns();
  void show_mode_look();
  void correct_tally(int which);
  void show_journal_message();

  tavelorin::WinningNumbers& numbers_;
  // The dialog, made on demand, and owned by this window from its first showing.
  TfomNumber& registration_dialog();
  TfomNumber* fomNumber_;  // nullptr until a dialog of its own is made
  std::unique_ptr<TfomNumber> own_dialog_;
  bool owns_dialog_window_ = false;  // set_owner has been called on fomNumber_
  ui::SoundService& sound_;
  tavelorin::Desk desk_;
  std::unique_ptr<TfomRecord> fomRecord_;  // made when first opened
  tavelorin::Journal* journal_ = nullptr;  // none: the record lasts as long as the window
};
