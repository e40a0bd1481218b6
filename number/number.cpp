// The registration dialog. The layout is written once, as the tables below; the
// constructor builds the components from them and binds the handlers.
#include "number/number.h"

#include <array>
#include <iterator>
#include <string>

#include "numbers/numbers.h"
#include "platform/accessibility.h"
#include "platform/messages.h"
#include "runtime/conversion.h"
#include "runtime/cp932.h"
#include "runtime/errors.h"
#include "runtime/text_file.h"

namespace {

using tavelorin::cp932;

constexpr ui::Font kWindowFont{ui::kPGothic, 12, false, ui::kWindowText};
constexpr ui::Font kLabelFont{ui::kPGothic, 27, false, ui::kBlack};
constexpr ui::Font kFieldFont{ui::kGothic, 27, false, ui::kBlack};

struct Bounds {
  int left, top, width, height;
};

struct LabelRow {
  ui::Label* TfomNumber::*member;
  const char* name;
  Bounds bounds;
  const char* text;         // UTF-8
  const char* description;  // UTF-8, for screen readers
};

constexpr LabelRow kLabels[] = {
    {&TfomNumber::lbl1tou, "lbl1tou", {16, 16, 41, 27}, "1等", "1等の当選番号の見出し"},
    {&TfomNumber::lbl2tou, "lbl2tou", {16, 54, 41, 27}, "2等", "2等の当選番号の見出し"},
    {&TfomNumber::lbl3tou, "lbl3tou", {16, 92, 41, 27}, "3等", "3等の当選番号の見出し"},
    {&TfomNumber::lbl4tou, "lbl4tou", {16, 130, 41, 27}, "4等", "4等の当選番号の見出し"},
};

// One row per winning number, in the order of kNumberPlaces (which gives the
// field's line of number.dat and its prize class).
struct FieldRow {
  ui::Edit* TfomNumber::*member;
  const char* name;
  Bounds bounds;
  void (TfomNumber::*on_exit)();
  const char* message;      // UTF-8; asks for the class's count of digits
  const char* spoken_name;  // UTF-8, what a screen reader calls the field
  const char* description;  // UTF-8, for screen readers
};

constexpr FieldRow kFields[] = {
    {&TfomNumber::edt1_1,
     "edt1_1",
     {72, 14, 100, 35},
     &TfomNumber::edt1_1Exit,
     "6ケタの数字を入力してください",
     "1等 1つ目",
     "1等の当選番号(1つ目、6ケタ)"},
    {&TfomNumber::edt1_2,
     "edt1_2",
     {185, 14, 100, 35},
     &TfomNumber::edt1_2Exit,
     "6ケタの数字を入力してください",
     "1等 2つ目",
     "1等の当選番号(2つ目、6ケタ)"},
    {&TfomNumber::edt2,
     "edt2",
     {72, 52, 100, 35},
     &TfomNumber::edt2Exit,
     "5ケタの数字を入力してください",
     "2等",
     "2等の当選番号(5ケタ)"},
    {&TfomNumber::edt3_1,
     "edt3_1",
     {72, 90, 100, 35},
     &TfomNumber::edt3_1Exit,
     "4ケタの数字を入力してください",
     "3等 1つ目",
     "3等の当選番号(1つ目、4ケタ)"},
    {&TfomNumber::edt3_2,
     "edt3_2",
     {185, 90, 100, 35},
     &TfomNumber::edt3_2Exit,
     "4ケタの数字を入力してください",
     "3等 2つ目",
     "3等の当選番号(2つ目、4ケタ)"},
    {&TfomNumber::edt4_1,
     "edt4_1",
     {72, 128, 100, 35},
     &TfomNumber::edt4_1Exit,
     "2ケタの数字を入力してください",
     "4等 1つ目",
     "4等の当選番号(1つ目、2ケタ)"},
    {&TfomNumber::edt4_2,
     "edt4_2",
     {185, 128, 100, 35},
     &TfomNumber::edt4_2Exit,
     "2ケタの数字を入力してください",
     "4等 2つ目",
     "4等の当選番号(2つ目、2ケタ)"},
    {&TfomNumber::edt4_3,
     "edt4_3",
     {296, 128, 100, 35},
     &TfomNumber::edt4_3Exit,
     "2ケタの数字を入力してください",
     "4等 3つ目",
     "4等の当選番号(3つ目、2ケタ)"},
};
static_assert(std::size(kFields) == tavelorin::kWinningNumbers);

struct ButtonRow {
  ui::Button* TfomNumber::*member;
  const char* name;
  Bounds bounds;
  const char* caption;  // UTF-8
  void (TfomNumber::*on_click)();
  const char* description;  // UTF-8, for screen readers
};

constexpr ButtonRow kButtons[] = {
    {&TfomNumber::btnOK,
     "btnOK",
     {232, 176, 75, 25},
     "OK",
     &TfomNumber::btnOKClick,
     "当選番号を保存して閉じる"},
    {&TfomNumber::btnCansel,
     "btnCansel",
     {320, 176, 75, 25},
     "キャンセル",
     &TfomNumber::btnCanselClick,
     "保存しないで閉じる"},
};

void place(QWidget* control, const Bounds& bounds) {
  ui::set_bounds(control, bounds.left, bounds.top, bounds.width, bounds.height);
}

}  // namespace

TfomNumber::TfomNumber() : ui::Form("fomNumber") {
  // The default sizeable frame: the window's outer bounds only, no border style.
  set_caption(cp932("当選番号登録"));
  set_window_role(ui::WindowRole::Dialog);
  set_outer_bounds(249, 240, 417, 241);
  set_window_font(kWindowFont);

  // Created in table order, so later components lie above earlier ones. The
  // bounds come last: a label's auto-size would otherwise refit the layout's size.
  for (const LabelRow& row : kLabels) {
    auto* label = new ui::Label(this, row.name);
    label->set_text(cp932(row.text));
    ui::set_font(label, kLabelFont);
    ui::set_description(label, row.description);
    place(label, row.bounds);
    this->*row.member = label;
  }
  for (const FieldRow& row : kFields) {
    auto* edit = new ui::Edit(this, row.name);
    ui::set_font(edit, kFieldFont);
    ui::set_accessible_name(edit, row.spoken_name);
    ui::set_description(edit, row.description);
    place(edit, row.bounds);
    edit->OnExit = [this, handler = row.on_exit] { (this->*handler)(); };
    this->*row.member = edit;
  }
  for (const ButtonRow& row : kButtons) {
    auto* button = new ui::Button(this, row.name);
    button->set_caption(cp932(row.caption));
    ui::set_description(button, row.description);
    place(button, row.bounds);
    button->OnClick = [this, handler = row.on_click] { (this->*handler)(); };
    this->*row.member = button;
  }

  // Cancel gets out even when leaving a bad field reports it; OK does not save then.
  btnCansel->set_acts_after_failed_exit(true);
  set_tab_order({edt1_1, edt1_2, edt2, edt3_1, edt3_2, edt4_1, edt4_2, edt4_3, btnOK, btnCansel});
  set_first_focus(edt1_1);
  OnActivate = [this] { FormActivate(); };
}

ui::Edit* TfomNumber::field(int index) const { return this->*kFields[index].member; }

// Loads number.dat into the fields, each line right-aligned in six characters as
// it is, then moves the focus through the class-1 fields so that their checks
// judge the loaded values. A file that cannot be opened ends the loading here;
// the fields keep their texts.
void TfomNumber::FormActivate() {
  tavelorin::TextFileReader reader(tavelorin::kNumberFileName);
  int next_field = 0;
  for (int line = 1; line <= tavelorin::kNumberFileLines; ++line) {
    const std::string text = reader.read_line();
    if (next_field < tavelorin::kWinningNumbers &&
        tavelorin::kNumberPlaces[next_field].line == line) {
      field(next_field++)->set_text(tavelorin::right_align6(text));
    }
  }
  reader.close();
  focus(edt1_2);
  focus(edt1_1);
}

void TfomNumber::edt1_1Exit() { check_field(0); }
void TfomNumber::edt1_2Exit() { check_field(1); }
void TfomNumber::edt2Exit() { check_field(2); }
void TfomNumber::edt3_1Exit() { check_field(3); }
void TfomNumber::edt3_2Exit() { check_field(4); }
void TfomNumber::edt4_1Exit() { check_field(5); }
void TfomNumber::edt4_2Exit() { check_field(6); }
void TfomNumber::edt4_3Exit() { check_field(7); }

// Accepts what the integer conversion accepts at exactly the class's count of
// characters, and pads it to six for the eye. The trimming stays even when the
// check fails; the padding is trimmed off again when saving.
void TfomNumber::check_field(int index) {
  if (leaving_unchecked_) return;
  ui::Edit* edit = field(index);
  const auto digits = static_cast<std::size_t>(
      tavelorin::kDigitsOfClass[tavelorin::kNumberPlaces[index].prize_class]);
  edit->set_text(tavelorin::trim(edit->text()));
  bool accepted = true;
  try {
    tavelorin::str_to_int(edit->text());
  } catch (const tavelorin::ConversionError&) {
    accepted = false;
  }
  if (accepted && edit->text().size() == digits) {
    edit->set_text(tavelorin::right_align6(edit->text()));
    return;
  }
  ui::show_message(cp932(kFields[index].message));
  focus(edit);
}

// Saves first and closes only after the save went through: a failed save
// reaches the error report and leaves the dialog open with its fields.
void TfomNumber::btnOKClick() {
  std::array<std::string, tavelorin::kWinningNumbers> texts;
  for (int i = 0; i < tavelorin::kWinningNumbers; ++i) texts[i] = field(i)->text();
  tavelorin::SaveNumberFile(texts);
  set_modal_result(ui::kResultOk);
}

// Cancel can act after a failed field check has put the focus back in that field
// (the press that left the field). A showing starts from the control that last
// had the focus, so without a move here the next showing would start in the bad
// field and check it again on the reloaded text. The focus goes to Cancel, where
// any click on it leaves it, and the field, already reported, is not checked again.
void TfomNumber::btnCanselClick() {
  if (focusWidget() != btnCansel) {
    leaving_unchecked_ = true;
    focus(btnCansel);
    leaving_unchecked_ = false;
  }
  set_modal_result(ui::kResultCancel);
}
