#pragma once
// The window 照合記録: the record of the sitting as a table, a filter for the
// cards that won, the totals, 連番 sets checked in one step, the record saved as
// CSV, and the record cleared. Not modal: the main window takes cards while it is
// open, and each card it checks shows here at once.
#include <functional>
#include <string>

#include "desk/desk.h"
#include "platform/check_box.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/sound.h"
#include "platform/table.h"
#include "record/summary.h"

class RecordModel;

class TfomRecord : public ui::Form {
 public:
  // What the window asks of the main window it belongs to.
  struct Host {
    // A 連番 set was checked on the desk: the main window shows its tallies again.
    std::function<void()> desk_changed;
    // The window closed, however: the card field takes the keys again.
    std::function<void()> return_focus;
  };

  // `desk` holds the record shown here and checks the 連番 sets; it belongs to
  // the main window and outlives this one.
  TfomRecord(tavelorin::Desk& desk, ui::SoundService& sound, ui::Form& owner, Host host);

  // Shows the window, or brings it forward when it is open already.
  void open();
  // The sitting has new entries: they show, and the totals follow.
  void entries_added();
  // The winning numbers were loaded again, perhaps others: the summary says
  // whether some entries were checked against other numbers than these.
  void numbers_loaded();

  ui::CheckBox* chkWinsOnly = nullptr;
  ui::Label* lblSummary = nullptr;
  // Whatever the totals need saying with them: a record that ends with the
  // program, entries checked against other numbers. Hidden while there is none.
  ui::Label* lblSummaryNotes = nullptr;
  ui::Table* tblRecord = nullptr;
  ui::Button* btnSet = nullptr;
  ui::Label* lblSetFirst = nullptr;
  ui::Edit* edtSetFirst = nullptr;
  ui::Label* lblSetCount = nullptr;
  ui::Edit* edtSetCount = nullptr;
  ui::Button* btnSetGo = nullptr;
  ui::Button* btnSave = nullptr;
  ui::Button* btnRecheck = nullptr;
  ui::Button* btnClear = nullptr;

  void chkWinsOnlyClick();
  void btnSetClick();
  void btnSetGoClick();
  void btnSaveClick();
  // Checks every entry again against the numbers in force, after a Yes.
  void btnRecheckClick();
  void btnClearClick();

  RecordModel& model() { return *model_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build_layout();
  // At the first showing: beside the main window rather than over it.
  void place_beside_owner();
  void show_summary();
  void lay_out_summary();
  // The columns as wide as their texts; 順 and 重複 as the sitting's largest 順.
  void fit_columns();
  // The client width that shows every column whole beside a vertical scroll
  // bar, the layout's width at least.
  int width_for_columns() const;
  // A window the program sized grows to the width of its columns as they widen,
  // as far as the screen has room to its right; one the user sized stays.
  void widen_to_columns();
  int order_digits() const;
  // After entries came or went: the columns and the totals follow.
  void entries_changed();
  // The file name offered for saving: 照合記録-YYYYMMDD-HHMMSS.csv after the local
  // time now, in the folder last saved to; the first time in the working
  // directory, or in the user's documents folder when that is the program's own
  // data folder (started from the menu).
  std::string suggested_file() const;
  void save_csv(const std::string& path) const;
  void save_workbook(const std::string& path) const;

  tavelorin::Desk& desk_;
  ui::SoundService& sound_;
  ui::Form& owner_;
  Host host_;
  RecordModel* model_ = nullptr;  // a Qt child of the window
  bool placed_ = false;
  int fitted_order_digits_ = 0;
  // The size the program last gave the window; any other is the user's doing
  // (or the desktop's), and the program leaves the width alone from then on.
  QSize program_size_;
  bool user_sized_ = false;
};

// The totals line: "12枚　１等 1枚　２等 0枚　３等 1枚　４等 3枚　重複 1枚" (CP932).
std::string summary_line(const tavelorin::Totals& totals);
