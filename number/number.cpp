// The registration dialog. The layout is written once, as the table below; the
// constructor builds the components from it and binds the handlers.
#include "number/number.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "checks/card_check.h"
#include "numbers/numbers.h"
#include "platform/layout_table.h"
#include "platform/messages.h"
#include "runtime/conversion.h"
#include "runtime/cp932.h"
#include "runtime/errors.h"
#include "runtime/text_file.h"

namespace {

using ui::Event;
using T = TfomNumber;
using Component = ui::Component<TfomNumber>;

constexpr ui::Font kLabelFont{ui::kPGothic, 27, false, ui::kBlack};
constexpr ui::Font kFieldFont{ui::kGothic, 27, false, ui::kBlack};

// clang-format off
// A class's heading. Its text never changes, so it keeps its size in the layout
// (docs/window-layouts.md): no widening for the substitute face.
constexpr Component heading(ui::Label* T::*member, const char* name, int top,
                            std::string_view text, std::string_view description) {
  return {.member = member, .name = name, .left = 16, .top = top, .width = 41, .height = 27,
          .text = text, .font = kLabelFont, .auto_size = false, .description = description};
}

// A winning number's field, checked when the focus leaves it.
constexpr Component field(ui::Edit* T::*member, const char* name, int left, int top,
                          int tab_order, void (T::*on_exit)(), std::string_view spoken_name,
                          std::string_view description) {
  return {.member = member, .name = name, .left = left, .top = top, .width = 100, .height = 35,
          .font = kFieldFont, .tab_order = tab_order, .event = Event::kExit, .handler = on_exit,
          .description = description, .accessible_name = spoken_name};
}

constexpr Component button(ui::Button* T::*member, const char* name, int left, int tab_order,
                           std::string_view caption, void (T::*on_click)(),
                           std::string_view description) {
  return {.member = member, .name = name, .left = left, .top = 176, .width = 75, .height = 25,
          .text = caption, .tab_order = tab_order, .event = Event::kClick, .handler = on_click,
          .description = description};
}

constexpr std::array<Component, 14> kTable = {{
    heading(&T::lbl1tou, "lbl1tou", 16, tavelorin::kClassNames[1], "1等の当選番号の見出し"),
    heading(&T::lbl2tou, "lbl2tou", 54, tavelorin::kClassNames[2], "2等の当選番号の見出し"),
    heading(&T::lbl3tou, "lbl3tou", 92, tavelorin::kClassNames[3], "3等の当選番号の見出し"),
    heading(&T::lbl4tou, "lbl4tou", 130, tavelorin::kClassNames[4], "4等の当選番号の見出し"),
    field(&T::edt1_1, "edt1_1", 72, 14, 0, &T::edt1_1Exit, "1等 1つ目",
          "1等の当選番号(1つ目、6ケタ)"),
    field(&T::edt1_2, "edt1_2", 185, 14, 1, &T::edt1_2Exit, "1等 2つ目",
          "1等の当選番号(2つ目、6ケタ)"),
    field(&T::edt2, "edt2", 72, 52, 2, &T::edt2Exit, "2等",
          "2等の当選番号(5ケタ)"),
    field(&T::edt3_1, "edt3_1", 72, 90, 3, &T::edt3_1Exit, "3等 1つ目",
          "3等の当選番号(1つ目、4ケタ)"),
    field(&T::edt3_2, "edt3_2", 185, 90, 4, &T::edt3_2Exit, "3等 2つ目",
          "3等の当選番号(2つ目、4ケタ)"),
    field(&T::edt4_1, "edt4_1", 72, 128, 5, &T::edt4_1Exit, "4等 1つ目",
          "4等の当選番号(1つ目、2ケタ)"),
    field(&T::edt4_2, "edt4_2", 185, 128, 6, &T::edt4_2Exit, "4等 2つ目",
          "4等の当選番号(2つ目、2ケタ)"),
    field(&T::edt4_3, "edt4_3", 296, 128, 7, &T::edt4_3Exit, "4等 3つ目",
          "4等の当選番号(3つ目、2ケタ)"),
    button(&T::btnOK, "btnOK", 232, 8, "OK", &T::btnOKClick, "当選番号を保存して閉じる"),
    button(&T::btnCansel, "btnCansel", 320, 9, "キャンセル", &T::btnCanselClick,
           "保存しないで閉じる"),
}};
// clang-format on

// The fields in the order of kNumberPlaces, which gives each its line of
// number.dat and its prize class.
constexpr std::array<ui::Edit * T::*, tavelorin::kWinningNumbers> kFields = {
    &T::edt1_1, &T::edt1_2, &T::edt2, &T::edt3_1, &T::edt3_2, &T::edt4_1, &T::edt4_2, &T::edt4_3};

}  // namespace

TfomNumber::TfomNumber() : ui::Form("fomNumber") {
  // The default sizeable frame: the window's outer bounds only, no border style.
  set_caption(tavelorin::cp932("当選番号登録"));
  set_window_role(ui::WindowRole::Dialog);
  set_outer_bounds(249, 240, 417, 241);
  set_window_font(ui::kWindowFont);
  ui::build_components(*this, kTable);
  // Cancel gets out even when leaving a bad field reports it; OK does not save then.
  btnCansel->set_acts_after_failed_exit(true);
  set_first_focus(edt1_1);
  OnActivate = [this] { FormActivate(); };
}

ui::Edit* TfomNumber::field(int index) const {
  return this->*kFields.at(static_cast<std::size_t>(index));
}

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
  const int digits = tavelorin::kDigitsOfClass[tavelorin::kNumberPlaces[index].prize_class];
  edit->set_text(tavelorin::trim(edit->text()));
  bool accepted = true;
  try {
    tavelorin::str_to_int(edit->text());
  } catch (const tavelorin::ConversionError&) {
    accepted = false;
  }
  if (accepted && edit->text().size() == static_cast<std::size_t>(digits)) {
    edit->set_text(tavelorin::right_align6(edit->text()));
    return;
  }
  ui::show_message(tavelorin::digits_message(digits));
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
