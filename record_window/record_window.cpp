#include "record_window/record_window.h"

#include <QDir>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>
#include <ctime>

#include "platform/accessibility.h"
#include "platform/activation.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/window_placement.h"
#include "record/csv.h"
#include "record_window/placement.h"
#include "record_window/record_model.h"
#include "runtime/conversion.h"
#include "runtime/cp932.h"
#include "runtime/errors.h"
#include "runtime/safe_save.h"

namespace {

constexpr int kClientWidth = 600;
// At display scale 2 on a 1280 x 800 screen the window still lies whole on it.
constexpr int kClientHeight = 360;
constexpr ui::Font kWindowFont{ui::kPGothic, 12, false, ui::kWindowText};

}  // namespace

std::string summary_line(const tavelorin::Totals& totals) {
  std::string text = std::to_string(totals.cards) + "枚";
  for (int k = 1; k <= tavelorin::kPrizeClasses; ++k) {
    text += "　";
    text += tavelorin::kClassHeadings[k];
    text += " " + std::to_string(totals.wins[k]) + "枚";
  }
  text += "　重複 " + std::to_string(totals.duplicates) + "枚";
  return tavelorin::cp932(text);
}

TfomRecord::TfomRecord(tavelorin::Sitting& sitting, const tavelorin::WinNoTable& win_no,
                       ui::SoundService& sound, ui::Form& owner, Host host)
    : ui::Form("fomRecord"),
      sitting_(sitting),
      win_no_(win_no),
      sound_(sound),
      owner_(owner),
      host_(std::move(host)) {
  set_owner(owner);
  // Closing the main window ends the program, this window open or not.
  setAttribute(Qt::WA_QuitOnClose, false);
  build_layout();
}

void TfomRecord::build_layout() {
  using tavelorin::cp932;
  set_caption(cp932("照合記録"));
  set_client_size(kClientWidth, kClientHeight);
  set_window_font(kWindowFont);

  chkWinsOnly = new ui::CheckBox(this, "chkWinsOnly");
  chkWinsOnly->set_caption(cp932("あたりのみ(&A)"));
  chkWinsOnly->OnClick = [this] { chkWinsOnlyClick(); };
  ui::set_bounds(chkWinsOnly, 8, 8, 110, 20);
  ui::set_description(chkWinsOnly, "あたりのあったくじだけを表に出す");

  lblSummary = new ui::Label(this, "lblSummary");
  lblSummary->set_auto_size(false);
  ui::set_bounds(lblSummary, 128, 11, 464, 14);
  ui::set_description(lblSummary, "記録の合計");

  tblRecord = new ui::Table(this, "tblRecord");
  model_ = new RecordModel(sitting_, this);
  tblRecord->setModel(model_);
  tblRecord->set_column_widths({40, 62, 58, 96, 96, 96, 96, 36});
  tblRecord->set_accessible_name("照合記録");
  ui::set_description(tblRecord, "照合したくじの一覧。新しいものが下");
  ui::set_bounds(tblRecord, 8, 32, 584, 252);

  btnRun = new ui::Button(this, "btnRun");
  btnRun->set_caption(cp932("連番(&N)"));
  btnRun->OnClick = [this] { btnRunClick(); };
  ui::set_bounds(btnRun, 8, 292, 75, 25);
  ui::set_description(btnRun, "連番の最初の番号の欄へ移る");

  lblRunFirst = new ui::Label(this, "lblRunFirst");
  lblRunFirst->set_text(cp932("最初の番号"));
  ui::set_bounds(lblRunFirst, 92, 298, 60, 14);
  ui::set_description(lblRunFirst, "連番の最初の番号の欄の見出し");

  edtRunFirst = new ui::Edit(this, "edtRunFirst");
  edtRunFirst->set_max_length(6);
  ui::set_accessible_name(edtRunFirst, "連番の最初の番号");
  ui::set_description(edtRunFirst, "連番の最初のくじの番号を入力する欄");
  ui::set_bounds(edtRunFirst, 156, 292, 70, 25);

  lblRunCount = new ui::Label(this, "lblRunCount");
  lblRunCount->set_text(cp932("枚数"));
  ui::set_bounds(lblRunCount, 236, 298, 30, 14);
  ui::set_description(lblRunCount, "連番の枚数の欄の見出し");

  edtRunCount = new ui::Edit(this, "edtRunCount");
  edtRunCount->set_max_length(4);
  edtRunCount->set_text(tavelorin::int_to_str(tavelorin::kDefaultRunCount));
  ui::set_accessible_name(edtRunCount, "連番の枚数");
  ui::set_description(edtRunCount, "連番の枚数、1から1000まで");
  ui::set_bounds(edtRunCount, 268, 292, 50, 25);

  btnRunGo = new ui::Button(this, "btnRunGo");
  btnRunGo->set_caption(cp932("照合"));
  btnRunGo->OnClick = [this] { btnRunGoClick(); };
  ui::set_bounds(btnRunGo, 326, 292, 60, 25);
  ui::set_description(btnRunGo, "連番のくじをまとめて照合して記録する");

  btnSave = new ui::Button(this, "btnSave");
  btnSave->set_caption(cp932("CSV保存(&S)…"));
  btnSave->OnClick = [this] { btnSaveClick(); };
  ui::set_bounds(btnSave, 8, 327, 100, 25);
  ui::set_description(btnSave, "記録をCSVファイルに保存する");

  btnClear = new ui::Button(this, "btnClear");
  btnClear->set_caption(cp932("記録を消去(&E)"));
  btnClear->OnClick = [this] { btnClearClick(); };
  ui::set_bounds(btnClear, 492, 327, 100, 25);
  ui::set_description(btnClear, "記録をすべて消す。たしかめてから消す");

  set_tab_order(
      {tblRecord, chkWinsOnly, btnRun, edtRunFirst, edtRunCount, btnRunGo, btnSave, btnClear});
  set_first_focus(tblRecord);
  show_summary();
}

void TfomRecord::open() {
  if (!isVisible()) {
    // Transient for the main window: kept above it, no task-bar entry of its own.
    winId();
    owner_.winId();
    windowHandle()->setTransientParent(owner_.windowHandle());
    if (!placed_) {
      placed_ = true;
      place_beside_owner();
    }
    tblRecord->scrollToBottom();
    show();
  }
  ui::activate(*this);
}

// The frame is not drawn yet: a classic one stands in for it, as Form's
// keep-on-screen rule assumes.
void TfomRecord::place_beside_owner() {
  using ui::detail::kFrameBorder, ui::detail::kFrameCaption;
  constexpr int kGap = 8;
  const QScreen* screen = owner_.screen();
  if (screen == nullptr) return;
  const QSize outer = size() + QSize(2 * kFrameBorder, 2 * kFrameBorder + kFrameCaption);
  const QPoint corner =
      place_beside(owner_.frameGeometry(), outer, screen->availableGeometry(), kGap);
  move(corner);  // a top-level widget's position is its frame's
}

void TfomRecord::entries_added() {
  model_->entries_added();
  show_summary();
}

void TfomRecord::show_summary() { lblSummary->set_text(summary_line(sitting_.totals())); }

// Escape closes the window. Enter in a 連番 field checks the set; elsewhere (the
// table) it does nothing, so that no stray Enter checks a set.
void TfomRecord::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (event->key() == Qt::Key_Escape && plain) {
    event->accept();
    hide();
    if (host_.return_focus) host_.return_focus();
    return;
  }
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && plain && (focusWidget() == edtRunFirst || focusWidget() == edtRunCount)) {
    event->accept();
    btnRunGo->click();
    return;
  }
  ui::Form::keyPressEvent(event);
}

void TfomRecord::chkWinsOnlyClick() { model_->set_wins_only(chkWinsOnly->checked()); }

void TfomRecord::btnRunClick() { focus(edtRunFirst); }

void TfomRecord::btnRunGoClick() {
  const std::int32_t first = tavelorin::str_to_int(edtRunFirst->text());
  const std::int32_t count = tavelorin::str_to_int(edtRunCount->text());
  if (const std::string problem = tavelorin::run_problem(first, count); !problem.empty()) {
    ui::show_message(problem);
    focus(tavelorin::card_in_range(first) ? edtRunCount : edtRunFirst);
    return;
  }
  const tavelorin::RunResult result =
      tavelorin::check_run(win_no_, first, count, sitting_, std::time(nullptr));
  if (host_.count_run) host_.count_run(result);
  entries_added();
  if (const std::string_view sound = tavelorin::run_sound(result); !sound.empty()) {
    sound_.play(std::string(sound));
  }
  ui::announce(tavelorin::spoken_run(result));
  focus(edtRunFirst);
}

std::string TfomRecord::suggested_file() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const QString name = QStringLiteral("照合記録-%1.csv").arg(QString::fromLatin1(stamp));
  return QDir::current().filePath(name).toStdString();
}

void TfomRecord::btnSaveClick() {
  const auto path = ui::ask_save_path(*this, tavelorin::cp932("照合記録をCSVで保存"),
                                      suggested_file(), "CSV (*.csv)");
  if (!path) return;
  // A row of a family-mode card takes about 110 bytes: reserved at once, the text
  // is never copied as it grows.
  std::string text;
  text.reserve(256 + 128 * sitting_.size());
  text.append(tavelorin::kCsvByteOrderMark);
  tavelorin::CsvWriter::append_header(text);
  tavelorin::CsvWriter writer;
  for (std::size_t i = 0; i < sitting_.size(); ++i) writer.append_row(text, sitting_.entry(i));
  try {
    tavelorin::save_file(*path, text);
  } catch (const tavelorin::IoError& error) {
    // The record stays as it is; the user may choose another place.
    ui::show_message(tavelorin::cp932("CSVファイルを保存できませんでした: ") +
                     tavelorin::cp932_from_utf8(*path) + "\r\n" + error.message());
    return;
  }
  ui::announce(tavelorin::cp932("保存しました"));
}

void TfomRecord::btnClearClick() {
  if (sitting_.empty()) return;
  if (!ui::ask_yes_no(*this, tavelorin::cp932("照合記録をすべて消去しますか?"))) return;
  sitting_.clear();
  model_->entries_cleared();
  show_summary();
  focus(tblRecord);
}
