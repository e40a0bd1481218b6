// TfomMain: start-up, the load sequence, the verdict display and tallies, the
// family-mode and business-mode checks, and the mode switch.
#include "main/main.h"

#include <array>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>

#include "checks/card_check.h"
#include "main/main_layout.h"
#include "number/number.h"
#include "platform/accessibility.h"
#include "platform/activation.h"
#include "platform/messages.h"
#include "record_window/record_window.h"
#include "runtime/conversion.h"
#include "runtime/cp932.h"

namespace {

// What the mode switch writes, for the mode it goes to, with its texts in UTF-8 as
// the layout's are. The family look is the layout's.
struct ModeLook {
  std::uint8_t mode;
  int field_width, field_height;  // edtNum; its top-left corner stays
  bool distances_visible;
  std::string_view go_caption;
  ui::Colour mode_background;
  std::string_view mode_text;
  ui::Colour mode_font_colour;
  std::string_view hint;
  bool hint_bold;
};

const ModeLook& look_of(bool business_mode) {
  using main_layout::find;
  static const ModeLook family{.mode = 1,
                               .field_width = find("edtNum")->width,
                               .field_height = find("edtNum")->height,
                               .distances_visible = true,
                               .go_caption = find("btnGo")->text,
                               .mode_background = find("lblMode")->background,
                               .mode_text = find("lblMode")->text,
                               .mode_font_colour = find("lblMode")->font->colour,
                               .hint = find("lblHint")->text,
                               .hint_bold = false};
  // edtNum shrinks to a pixel so that edtNum2 under it shows the typed digits.
  static const ModeLook business{.mode = 0,
                                 .field_width = 1,
                                 .field_height = 1,
                                 .distances_visible = false,
                                 .go_caption = "クリア(&C)",
                                 .mode_background = ui::kGrey,
                                 .mode_text = "ビジネスモード",
                                 .mode_font_colour = ui::kWhite,
                                 .hint = "一の位から入力",
                                 .hint_bold = true};
  return business_mode ? business : family;
}

}  // namespace

TfomMain::TfomMain(tavelorin::WinningNumbers& numbers, TfomNumber& fomNumber,
                   ui::SoundService& sound)
    : TfomMain(numbers, &fomNumber, sound) {}

TfomMain::TfomMain(tavelorin::WinningNumbers& numbers, ui::SoundService& sound)
    : TfomMain(numbers, nullptr, sound) {}

TfomMain::TfomMain(tavelorin::WinningNumbers& numbers, TfomNumber* fomNumber,
                   ui::SoundService& sound)
    : ui::Form("fomMain"), numbers_(numbers), fomNumber_(fomNumber), sound_(sound) {
  build_layout();
  build_record_button();
  // The load sequence runs at the first show and after each registration. It is
  // deliberately not tied to activation, which a window manager repeats after
  // every message box.
  OnShow = [this] { FormActivate(); };
  FormCreate();
}

TfomMain::~TfomMain() = default;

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

void TfomMain::FormCreate() { Mode = 1; }

void TfomMain::FormActivate() {
  numbers_.LoadNumberFile();
  while (numbers_.NumbersComplete == 0) {
    registration_dialog().show_modal();  // only the file decides what follows
    numbers_.LoadNumberFile();
  }
  numbers_.ParseNumbers();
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

// ---- Verdict display and tallies -------------------------------------------

TfomMain::Column TfomMain::column(int k) const {
  const std::array<Column, tavelorin::kPrizeClasses> columns = {{
      {lbl1tou, lblGng1, lblSa1num, lblSa1, lblCount1},
      {lbl2tou, lblGng2, lblSa2num, lblSa2, lblCount2},
      {lbl3tou, lblGng3, lblSa3num, lblSa3, lblCount3},
      {lbl4tou, lblGng4, lblSa4num, lblSa4, lblCount4},
  }};
  return columns.at(static_cast<std::size_t>(k - 1));
}

ui::Label* TfomMain::tally(int which) const {
  return which == tavelorin::kCardTally ? lblSumCount : column(which).wins;
}

tavelorin::Shown TfomMain::shown() const {
  tavelorin::Shown shown;
  for (int k = 1; k <= tavelorin::kPrizeClasses; ++k) {
    const Column labels = column(k);
    shown.classes[k] = {labels.heading->text(), labels.verdict->text(), labels.distance->text(),
                        labels.distance_unit->text(), labels.wins->text()};
  }
  shown.cards = lblSumCount->text();
  return shown;
}

void TfomMain::tally_step(ui::Label* tally, std::int32_t delta) {
  const auto value = static_cast<std::uint32_t>(tavelorin::str_to_int(tally->text()));
  tally->set_text(
      tavelorin::int_to_str(static_cast<std::int32_t>(value + static_cast<std::uint32_t>(delta))));
}

void TfomMain::ClearVerdicts() {
  for (int k = 1; k <= tavelorin::kPrizeClasses; ++k) {
    column(k).verdict->set_colour(ui::kWhite);
    column(k).verdict->set_text("");
    column(k).distance->set_text("");
  }
}

void TfomMain::ShowHit(int k) {
  ui::Label* label = column(k).verdict;
  label->set_colour(ui::kYellow);
  label->set_font_colour(ui::kPurple);
  label->set_text(tavelorin::cp932_constant<"あたり">());
  tally_step(column(k).wins, +1);
}

void TfomMain::ShowMiss(int k) {
  ui::Label* label = column(k).verdict;
  label->set_colour(ui::kWhite);
  label->set_font_colour(ui::kBlack);
  label->set_text(tavelorin::miss_text());
}

void TfomMain::ShowClose(int k) {
  ui::Label* label = column(k).verdict;
  label->set_font_colour(ui::kRed);
  label->set_text(tavelorin::cp932_constant<"おしい">());
}

void TfomMain::ShowUndecided(int k) { column(k).verdict->set_text(""); }

// A "-1" button: the tally goes down by one and typing goes on in the field.
void TfomMain::correct_tally(int which) {
  tally_step(tally(which), -1);
  focus(edtNum);
  ui::announce(tavelorin::spoken_tallies(shown(), {which}));
}

void TfomMain::btnAll_1Click() { correct_tally(tavelorin::kCardTally); }
void TfomMain::btn1_1Click() { correct_tally(1); }
void TfomMain::btn2_1Click() { correct_tally(2); }
void TfomMain::btn3_1Click() { correct_tally(3); }
void TfomMain::btn4_1Click() { correct_tally(4); }

void TfomMain::btnResetClick() {
  for (ui::Label* tally : {lblSumCount, lblCount1, lblCount2, lblCount3, lblCount4}) {
    tally->set_text("0");
  }
  focus(edtNum);
  ui::announce(tavelorin::spoken_tallies(shown(), {tavelorin::kCardTally, 1, 2, 3, 4}));
}

// ---- The checks -------------------------------------------------------------

void TfomMain::edtNumChange() {
  if (Mode == 1) {
    ClearVerdicts();
    return;
  }
  check_business_digits();
}

void TfomMain::btnGoClick() {
  if (Mode == 1) {
    check_family_card();
  } else {
    clear_business_card();
  }
}

void TfomMain::check_family_card() {
  const std::int32_t card = tavelorin::str_to_int(edtNum->text());
  const bool in_range = tavelorin::card_in_range(card);
  // A card has the six digits that class 1 compares.
  const std::string out_of_range =
      in_range ? "" : tavelorin::digits_message(tavelorin::kDigitsOfClass[1]);
  if (!in_range) {
    ui::show_message(out_of_range);
  } else {
    const tavelorin::FamilyCheck check = tavelorin::check_card(numbers_.WinNo, card);
    for (int k = 1; k <= tavelorin::kPrizeClasses; ++k) {
      column(k).distance->set_text(tavelorin::int_to_str(check.distance[k]));
    }
    for (int k = 1; k <= tavelorin::kPrizeClasses; ++k) {
      switch (check.verdict[k]) {
        case tavelorin::Verdict::kHit:
          ShowHit(k);
          sound_.play(std::string(tavelorin::hit_sound(k)));
          break;
        case tavelorin::Verdict::kMiss:
          ShowMiss(k);
          break;
        case tavelorin::Verdict::kClose:
          ShowClose(k);
          break;
      }
    }
    tally_step(lblSumCount, +1);
    sitting_.add_family(card, check, std::time(nullptr));
    entry_recorded();
  }
  // Leaving and re-entering the field selects its text, so the next number typed
  // replaces this one.
  focus(btnGo);
  focus(edtNum);
  ui::announce(in_range ? tavelorin::spoken_verdicts(shown()) : out_of_range);
}

void TfomMain::check_business_digits() {
  const std::string typed = edtNum->text();
  const int length = static_cast<int>(typed.size());
  if (length == 0) {
    edtNum2->set_text("");
    ClearVerdicts();
    return;
  }
  const tavelorin::PerClass<std::string> before = tavelorin::verdicts_of(shown());
  // Emptied, then the reversed text: both changes, but Qt lays out the last only.
  edtNum2->set_text_steps({"", tavelorin::reverse_cp932(typed)});
  // A letter or a double-byte character ends the run here: the error report
  // shows the reversed text, and the verdicts keep the previous run's state.
  const std::int32_t tail = tavelorin::str_to_int(edtNum2->text());

  const auto decisions = tavelorin::business_decisions(numbers_.WinTail, length, tail);
  for (int k = 1; k <= tavelorin::kPrizeClasses; ++k) {
    switch (decisions[k]) {
      case tavelorin::Decision::kUntouched:
        break;
      case tavelorin::Decision::kUndecided:
        ShowUndecided(k);
        break;
      case tavelorin::Decision::kHit:
        ShowHit(k);
        break;
      case tavelorin::Decision::kMiss:
        ShowMiss(k);
        break;
    }
  }
  // A card is counted once, at its first digit, however often that is retyped.
  if (length == 1 && CardCounted == 0) {
    CardCounted = 1;
    tally_step(lblSumCount, +1);
  }

  const tavelorin::Shown now = shown();
  const std::string_view sound = tavelorin::completion_sound(tavelorin::verdicts_of(now));
  if (!sound.empty()) sound_.play(std::string(sound));
  ui::announce(tavelorin::spoken_decisions(before, now, length));
}

void TfomMain::clear_business_card() {
  record_business_card();
  edtNum->set_text("");  // runs the check with no digits when the field held any
  edtNum2->set_text("");
  ClearVerdicts();
  CardCounted = 0;
}

// ---- Mode switch --------------------------------------------------------------

// Both directions keep this step order: the field is emptied only after Mode has
// changed, so the change event it raises runs the new mode's handler.
void TfomMain::btnModeClick() {
  const bool to_business = Mode == 1;
  if (!to_business) record_business_card();  // the card being typed is cleared below
  const ModeLook& look = look_of(to_business);
  const main_layout::Component& field = *main_layout::find("edtNum");
  Mode = look.mode;
  ui::set_bounds(edtNum, field.left, field.top, look.field_width, look.field_height);
  ClearVerdicts();
  set_distances_visible(look.distances_visible);
  btnGo->set_caption(tavelorin::cp932(look.go_caption));
  lblMode->set_colour(look.mode_background);
  lblMode->set_text(tavelorin::cp932(look.mode_text));
  lblMode->set_font_colour(look.mode_font_colour);
  lblHint->set_text(tavelorin::cp932(look.hint));
  lblHint->set_font_bold(look.hint_bold);
  edtNum->set_text("");
  edtNum2->set_text("");
  if (to_business) CardCounted = 0;  // the next digit typed starts a card to count
  focus(edtNum);
  // The focus stays in the card field, so a screen reader would hear nothing of it.
  ui::announce(lblMode->text());
}

void TfomMain::set_distances_visible(bool visible) {
  // The layer has no word for showing and hiding; QWidget's own is used.
  for (ui::Label* label :
       {lblSa1num, lblSa1, lblSa2num, lblSa2, lblSa3num, lblSa3, lblSa4num, lblSa4}) {
    label->setVisible(visible);
  }
}

// ---- The record of the sitting -------------------------------------------------

// In the free bottom-right corner, the size of Reset and, like it, no tab stop.
void TfomMain::build_record_button() {
  btnRecord = new ui::Button(this, "btnRecord");
  btnRecord->set_caption(tavelorin::cp932("記録(&L)"));
  ui::set_tab_stop(btnRecord, false);
  btnRecord->OnClick = [this] { btnRecordClick(); };
  ui::set_description(btnRecord, "照合記録の窓を開く");
  ui::set_bounds(btnRecord, 379, 256, 50, 17);
}

void TfomMain::btnRecordClick() {
  if (!fomRecord_) {
    TfomRecord::Host host{
        .count_run =
            [this](const tavelorin::RunResult& run) {
              tally_step(lblSumCount, run.count);
              for (int k = 1; k <= tavelorin::kPrizeClasses; ++k) {
                tally_step(column(k).wins, static_cast<std::int32_t>(run.winners[k].size()));
              }
            },
        .return_focus =
            [this] {
              ui::activate(*this);
              focus(edtNum);
            },
    };
    fomRecord_ = std::make_unique<TfomRecord>(sitting_, numbers_.WinNo, sound_, *this, host);
  }
  fomRecord_->open();
}

// A business-mode card enters the record when it is cleared or the mode switches,
// with the verdicts its labels show; a display that is no number adds nothing.
void TfomMain::record_business_card() {
  tavelorin::PerClass<std::optional<tavelorin::Verdict>> shown{};
  for (int k = 1; k <= tavelorin::kPrizeClasses; ++k) {
    shown[k] = tavelorin::verdict_shown(column(k).verdict->text());
  }
  if (sitting_.add_business(edtNum2->text(), shown, std::time(nullptr)) != 0) entry_recorded();
}

void TfomMain::entry_recorded() {
  if (fomRecord_) fomRecord_->entries_added();
}
