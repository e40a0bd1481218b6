// TfomMain: start-up and the load sequence; every other handler forwards its event
// to the checking desk and shows what the desk then holds.
#include "main/main.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "main/main_layout.h"
#include "number/number.h"
#include "platform/accessibility.h"
#include "platform/activation.h"
#include "platform/messages.h"
#include "record/journal.h"
#include "record_window/record_window.h"
#include "runtime/conversion.h"
#include "runtime/cp932.h"

namespace {

// The look of a mode, with its texts in UTF-8 as the layout's are. The family
// look is the layout's.
struct ModeLook {
  int field_width, field_height;  // edtNum; its top-left corner stays
  bool distances_visible;
  std::string_view go_caption;
  ui::Colour mode_background;
  ui::Colour mode_font_colour;
  std::string_view hint;
  bool hint_bold;
};

const ModeLook& look_of(tavelorin::Mode mode) {
  using main_layout::find;
  static const ModeLook family{.field_width = find("edtNum")->width,
                               .field_height = find("edtNum")->height,
                               .distances_visible = true,
                               .go_caption = find("btnGo")->text,
                               .mode_background = find("lblMode")->background,
                               .mode_font_colour = find("lblMode")->font->colour,
                               .hint = find("lblHint")->text,
                               .hint_bold = false};
  // edtNum shrinks to a pixel so that edtNum2 under it shows the typed digits.
  static const ModeLook business{.field_width = 1,
                                 .field_height = 1,
                                 .distances_visible = false,
                                 .go_caption = "クリア(&C)",
                                 .mode_background = ui::kGrey,
                                 .mode_font_colour = ui::kWhite,
                                 .hint = "一の位から入力",
                                 .hint_bold = true};
  return mode == tavelorin::Mode::kFamily ? family : business;
}

}  // namespace

TfomMain::TfomMain(tavelorin::WinningNumbers& numbers, TfomNumber& fomNumber,
                   ui::SoundService& sound)
    : TfomMain(numbers, &fomNumber, sound) {}

TfomMain::TfomMain(tavelorin::WinningNumbers& numbers, ui::SoundService& sound)
    : TfomMain(numbers, nullptr, sound) {}

TfomMain::TfomMain(tavelorin::WinningNumbers& numbers, TfomNumber* fomNumber,
                   ui::SoundService& sound)
    : ui::Form("fomMain"), numbers_(numbers), fomNumber_(fomNumber), sound_(sound), desk_(numbers) {
  build_layout();
  build_record_button();
  // The load sequence runs at the first show and after each registration. It is
  // deliberately not tied to activation, which a window manager repeats after
  // every message box.
  OnShow = [this] { FormActivate(); };
}

TfomMain::~TfomMain() = default;

void TfomMain::keep_record(tavelorin::Journal& journal) {
  journal_ = &journal;
  journal.open(desk_.sitting());
  // A write fails inside a step of the desk, on the keystroke's path: the message
  // waits until the window shows that step.
  journal.set_failure_handler([this] { later([this] { show_journal_message(); }); });
}

void TfomMain::show_journal_message() {
  if (journal_ == nullptr) return;
  const std::string message = journal_->take_message();
  if (!message.empty()) ui::show_message(message);
}

void TfomMain::build_layout() {
  using namespace main_layout;
  set_caption(tavelorin::cp932(kCaption));
  set_client_size(kClientWidth, kClientHeight);
  set_fixed_border();
  set_centred_at_first_show(true);
  set_window_font(ui::kWindowFont);
  set_background(ui::kButtonFace);
  ui::build_components(*this, components());
  set_default_button(btnGo);
  set_first_focus(edtNum);
}

// In the free bottom-right corner, the size of Reset and, like it, no tab stop.
void TfomMain::build_record_button() {
  btnRecord = new ui::Button(this, "btnRecord");
  btnRecord->set_caption(tavelorin::cp932("記録(&L)"));
  ui::set_tab_stop(btnRecord, false);
  btnRecord->OnClick = [this] { btnRecordClick(); };
  ui::set_description(btnRecord, "照合記録の窓を開く");
  ui::set_bounds(btnRecord, 379, 256, 50, 17);
}

void TfomMain::FormActivate() {
  numbers_.LoadNumberFile();
  while (numbers_.NumbersComplete == 0) {
    registration_dialog().show_modal();  // only the file decides what follows
    numbers_.LoadNumberFile();
  }
  numbers_.ParseNumbers();
  desk_.numbers_loaded();
  if (fomRecord_) fomRecord_->numbers_loaded();
  show_journal_message();  // once: the journal hands out its message once
}

void TfomMain::btnNumberClick() {
  focus(edtNum);
  registration_dialog().show_modal();
  FormActivate();
}

TfomNumber& TfomMain::registration_dialog() {
  if (fomNumber_ == nullptr) {
    own_dialog_ = std::make_unique<TfomNumber>();
    fomNumber_ = own_dialog_.get();
  }
  if (!owns_dialog_window_) {
    fomNumber_->set_owner(*this);
    owns_dialog_window_ = true;
  }
  return *fomNumber_;
}

void TfomMain::edtNum2Enter() { focus(edtNum); }

// ---- Events forwarded to the desk ------------------------------------------------

void TfomMain::edtNumChange() {
  // The field shows what the desk emptied it to (クリア, the mode switch): the
  // desk has already done what the change means.
  if (edtNum->text() == desk_.typed()) return;
  const tavelorin::DeskUpdate update = desk_.edit(edtNum->text());
  render(update);
  ui::announce(update.spoken);
}

void TfomMain::btnGoClick() {
  const bool checks_a_card = desk_.mode() == tavelorin::Mode::kFamily;  // else it clears
  const tavelorin::DeskUpdate update = desk_.go();
  render(update);
  // Leaving and re-entering the field selects its text, so the next number typed
  // replaces this one.
  if (checks_a_card) {
    focus(btnGo);
    focus(edtNum);
  }
  ui::announce(update.spoken);
}

void TfomMain::btnModeClick() {
  const tavelorin::DeskUpdate update = desk_.switch_mode();
  render(update);
  focus(edtNum);
  ui::announce(update.spoken);
}

// A "-1" button: the tally goes down by one and typing goes on in the field.
void TfomMain::correct_tally(int which) {
  const tavelorin::DeskUpdate update = desk_.correct_tally(which);
  render(update);
  focus(edtNum);
  ui::announce(update.spoken);
}

void TfomMain::btnAll_1Click() { correct_tally(tavelorin::kCardTally); }
void TfomMain::btn1_1Click() { correct_tally(1); }
void TfomMain::btn2_1Click() { correct_tally(2); }
void TfomMain::btn3_1Click() { correct_tally(3); }
void TfomMain::btn4_1Click() { correct_tally(4); }

void TfomMain::btnResetClick() {
  const tavelorin::DeskUpdate update = desk_.reset_tallies();
  render(update);
  focus(edtNum);
  ui::announce(update.spoken);
}

void TfomMain::btnRecordClick() {
  if (!fomRecord_) {
    TfomRecord::Host host{
        .desk_changed = [this] { show_columns(); },
        .return_focus =
            [this] {
              ui::activate(*this);
              focus(edtNum);
            },
    };
    fomRecord_ = std::make_unique<TfomRecord>(desk_, sound_, *this, host);
  }
  focus(edtNum);  // a click leaves no focus on the button for Enter to press again
  fomRecord_->open();
}

// ---- Showing the desk --------------------------------------------------------------

TfomMain::Column TfomMain::column(int k) const {
  const std::array<Column, tavelorin::kPrizeClasses> columns = {{
      {lblGng1, lblSa1num, lblCount1},
      {lblGng2, lblSa2num, lblCount2},
      {lblGng3, lblSa3num, lblCount3},
      {lblGng4, lblSa4num, lblCount4},
  }};
  return columns.at(static_cast<std::size_t>(k - 1));
}

void TfomMain::render(const tavelorin::DeskUpdate& update) {
  if (update.mode_switched) show_mode_look();
  // Raises the change event, which finds the desk holding this text already.
  if (edtNum->text() != desk_.typed()) edtNum->set_text(desk_.typed());
  if (update.display_rebuilt) {
    // Emptied, then the reversed text: both changes, but Qt lays out the last only.
    edtNum2->set_text_steps({"", desk_.display()});
  } else {
    edtNum2->set_text(desk_.display());
  }
  show_columns();
  if (update.recorded != 0 && fomRecord_) fomRecord_->entries_added();
  // The error report shows the text as the display holds it.
  if (update.failure) throw *update.failure;
  for (const std::string_view sound : update.sounds) sound_.play(std::string(sound));
  if (!update.message.empty()) ui::show_message(update.message);
}

// A label whose text, colour or font colour is already what the desk holds is
// left alone (the labels see to that), so this costs little on every keystroke.
void TfomMain::show_columns() {
  const tavelorin::Shown& shown = desk_.shown();
  for (int k = 1; k <= tavelorin::kPrizeClasses; ++k) {
    const tavelorin::ShownClass& shows = shown.classes[k];
    const Column labels = column(k);
    labels.verdict->set_colour(
        ui::Colour::from_rgb(tavelorin::verdict_look(shows.background).background));
    labels.verdict->set_font_colour(ui::Colour::from_rgb(tavelorin::verdict_look(shows.font).font));
    labels.verdict->set_text(tavelorin::verdict_text(shows.verdict));
    labels.distance->set_text(shows.distance ? tavelorin::int_to_str(*shows.distance) : "");
    labels.wins->set_text(tavelorin::int_to_str(shows.wins));
  }
  lblSumCount->set_text(tavelorin::int_to_str(shown.cards));
}

void TfomMain::show_mode_look() {
  const tavelorin::Mode mode = desk_.mode();
  const ModeLook& look = look_of(mode);
  const main_layout::Component& field = *main_layout::find("edtNum");
  ui::set_bounds(edtNum, field.left, field.top, look.field_width, look.field_height);
  // The layer has no word for showing and hiding; QWidget's own is used.
  for (ui::Label* label :
       {lblSa1num, lblSa1, lblSa2num, lblSa2, lblSa3num, lblSa3, lblSa4num, lblSa4}) {
    label->setVisible(look.distances_visible);
  }
  btnGo->set_caption(tavelorin::cp932(look.go_caption));
  lblMode->set_colour(look.mode_background);
  lblMode->set_text(tavelorin::cp932(tavelorin::mode_name(mode)));
  lblMode->set_font_colour(look.mode_font_colour);
  lblHint->set_text(tavelorin::cp932(look.hint));
  lblHint->set_font_bold(look.hint_bold);
}
