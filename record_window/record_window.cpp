#include "record_window/record_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <ctime>
#include <new>

#include "platform/accessibility.h"
#include "platform/activation.h"
#include "platform/dialogs.h"
#include "platform/layout_table.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/window_placement.h"
#include "record/csv.h"
#include "record/local_time.h"
#include "record/number_set.h"
#include "record/workbook.h"
#include "record_window/placement.h"
#include "record_window/record_model.h"
#include "runtime/conversion.h"
#include "runtime/cp932.h"
#include "runtime/data_folder.h"
#include "runtime/errors.h"
#include "runtime/safe_save.h"

namespace {

// The layout's size; the window then widens to show every column whole.
constexpr int kClientWidth = 600;
constexpr int kClientHeight = 360;
// As small as the user may make it: the controls below the table still side by
// side, and some rows of the table.
constexpr int kMinClientWidth = 400;
constexpr int kMinClientHeight = 200;

// The lines above the table: the check box, with the totals beside it while
// they fit there; the totals on a line of their own otherwise; then the notes.
constexpr int kMargin = 8;
constexpr int kBesideCheckBox = 128;  // where the totals start beside the check box
constexpr int kSummaryTop = 11;       // beside the check box
constexpr int kLineHeight = 14;
constexpr int kLineGap = 4;
constexpr int kTableTop = 32;  // below the check box and the totals beside it

// A note while some entries were checked against other winning numbers than
// those in force.
constexpr const char* kOtherNumbersRemark = "※当選番号変更前の記録あり";
// Between two notes on one line.
constexpr const char* kNoteSeparator = "　";
// The folder last saved to, where the save dialog opens next time.
constexpr const char* kSaveFolderKey = "record_window/save_folder";

// Ctrl+C copies at most this many rows: their text is made in a fraction of a
// second, and the whole record goes to a spreadsheet through the CSV save.
constexpr int kCopyRows = 100000;

constexpr ui::Anchors kWhole{.left = true, .top = true, .right = true, .bottom = true};
constexpr ui::Anchors kBottomLeft{.left = true, .top = false, .right = false, .bottom = true};
constexpr ui::Anchors kBottomRight{.left = false, .top = false, .right = true, .bottom = true};

using ui::Event;
using T = TfomRecord;

// Enter in a 連番 field checks the set; in the table it does nothing, so that no
// stray Enter checks one.
// clang-format off
constexpr std::array<ui::Component<T>, 13> kTable = {{
    {.member = &T::chkWinsOnly, .name = "chkWinsOnly", .left = 8, .top = 8, .width = 110,
     .height = 20, .text = "あたりのみ(&A)", .tab_order = 1, .event = Event::kClick,
     .handler = &T::chkWinsOnlyClick,
     .description = "あたりのあったくじだけを表に出す"},
    {.member = &T::lblSummary, .name = "lblSummary", .left = 128, .top = 11, .width = 464,
     .height = 14, .auto_size = false, .description = "記録の合計"},
    {.member = &T::lblSummaryNotes, .name = "lblSummaryNotes", .left = 8, .top = 32,
     .width = 584, .height = 14, .auto_size = false,
     .description = "記録についての注意"},
    {.member = &T::tblRecord, .name = "tblRecord", .left = 8, .top = 32, .width = 584,
     .height = 252, .tab_order = 0,
     .description = "照合したくじの一覧。新しいものが下", .accessible_name = "照合記録", .anchors = kWhole},
    {.member = &T::btnSet, .name = "btnSet", .left = 8, .top = 292, .width = 75, .height = 25,
     .text = "連番(&N)", .tab_order = 2, .event = Event::kClick, .handler = &T::btnSetClick,
     .description = "連番の最初の番号の欄へ移る", .anchors = kBottomLeft},
    {.member = &T::lblSetFirst, .name = "lblSetFirst", .left = 92, .top = 298, .width = 60,
     .height = 14, .text = "最初の番号", .description = "連番の最初の番号の欄の見出し", .anchors = kBottomLeft},
    {.member = &T::edtSetFirst, .name = "edtSetFirst", .left = 156, .top = 292, .width = 70,
     .height = 25, .tab_order = 3, .max_length = 6,
     .description = "連番の最初のくじの番号を入力する欄",
     .accessible_name = "連番の最初の番号", .default_button = &T::btnSetGo, .anchors = kBottomLeft},
    {.member = &T::lblSetCount, .name = "lblSetCount", .left = 236, .top = 298, .width = 30,
     .height = 14, .text = "枚数", .description = "連番の枚数の欄の見出し", .anchors = kBottomLeft},
    {.member = &T::edtSetCount, .name = "edtSetCount", .left = 268, .top = 292, .width = 50,
     .height = 25, .tab_order = 4, .max_length = 4,
     .description = "連番の枚数、1から1000まで", .accessible_name = "連番の枚数",
     .default_button = &T::btnSetGo, .anchors = kBottomLeft},
    {.member = &T::btnSetGo, .name = "btnSetGo", .left = 326, .top = 292, .width = 60,
     .height = 25, .text = "照合", .tab_order = 5, .event = Event::kClick,
     .handler = &T::btnSetGoClick,
     .description = "連番のくじをまとめて照合して記録する", .anchors = kBottomLeft},
    {.member = &T::btnSave, .name = "btnSave", .left = 8, .top = 327, .width = 100, .height = 25,
     .text = "CSV保存(&S)…", .tab_order = 6, .event = Event::kClick,
     .handler = &T::btnSaveClick, .description = "記録をCSVファイルかExcelブックに保存する", .anchors = kBottomLeft},
    {.member = &T::btnRecheck, .name = "btnRecheck", .left = 116, .top = 327, .width = 90,
     .height = 25, .text = "再照合(&K)", .tab_order = 7, .event = Event::kClick,
     .handler = &T::btnRecheckClick,
     .description = "当選番号が変わる前の記録も、今の当選番号で照合しなおす。たしかめてから照合する",
     .anchors = kBottomLeft},
    {.member = &T::btnClear, .name = "btnClear", .left = 492, .top = 327, .width = 100,
     .height = 25, .text = "記録を消去(&E)", .tab_order = 8, .event = Event::kClick,
     .handler = &T::btnClearClick,
     .description = "記録をすべて消す。たしかめてから消す", .anchors = kBottomRight},
}};
// clang-format on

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

TfomRecord::TfomRecord(tavelorin::Desk& desk, ui::SoundService& sound, ui::Form& owner, Host host)
    : ui::Form("fomRecord"), desk_(desk), sound_(sound), owner_(owner), host_(std::move(host)) {
  // Not kept above the main window: a click on the main window brings it forward,
  // so that the verdicts are never hidden behind this one against the user's will.
  // Closing the main window ends the program, this window open or not.
  setAttribute(Qt::WA_QuitOnClose, false);
  build_layout();
  // However the window closes (Escape, the title bar, Alt+F4), the card field takes
  // the keys again; not while the main window itself is going.
  OnHide = [this] {
    if (owner_.isVisible() && host_.return_focus) host_.return_focus();
  };
}

void TfomRecord::build_layout() {
  set_caption(tavelorin::cp932("照合記録"));
  set_client_size(kClientWidth, kClientHeight);
  set_window_font(ui::kWindowFont);
  ui::build_components(*this, kTable);
  // Wrapped where the window is too narrow for them on one line.
  lblSummary->setWordWrap(true);
  lblSummaryNotes->setWordWrap(true);
  edtSetCount->set_text(tavelorin::int_to_str(tavelorin::kDefaultSetCards));
  model_ = new RecordModel(desk_.sitting(), this);
  tblRecord->setModel(model_);
  fit_columns();
  tblRecord->set_copy_row_limit(kCopyRows);
  tblRecord->set_copy_cut_short([](int copied, int selected) {
    ui::show_message(tavelorin::cp932(
        "選んだ" + std::to_string(selected) + "行のうち、先頭の" + std::to_string(copied) +
        "行だけをコピーしました。すべての行はCSV保存で保存できます。"));
  });
  // Wide enough for every column beside a vertical scroll bar; the user may make
  // it smaller or larger, and it reopens as the user left it, across runs.
  set_sizeable(kMinClientWidth, kMinClientHeight);
  program_size_ = QSize(width_for_columns(), kClientHeight);
  resize(program_size_);
  set_remembered_geometry("record_window/geometry");
  // Escape closes the window (OnHide gives the keys back to the card field).
  set_escape_action([this] { hide(); });
  set_first_focus(tblRecord);
  show_summary();
}

void TfomRecord::open() {
  if (!isVisible()) {
    if (!placed_) {
      placed_ = true;
      // Where and as large as the user left it: the user's size from now on.
      if (restore_geometry()) {
        user_sized_ = true;
      } else {
        place_beside_owner();
      }
    }
    tblRecord->scrollToBottom();
    show();
  }
  ui::activate(*this);
}

// The frame is not drawn yet: a classic one stands in for it, as Form's
// keep-on-screen rule assumes.
void TfomRecord::place_beside_owner() {
  using ui::kFrameBorder, ui::kFrameCaption;
  constexpr int kGap = 8;
  const QScreen* screen = owner_.screen();
  if (screen == nullptr) return;
  const QSize frame(2 * kFrameBorder, 2 * kFrameBorder + kFrameCaption);
  const QRect outer = place_beside(owner_.frameGeometry(), size() + frame, minimumSize() + frame,
                                   screen->availableGeometry(), kGap);
  program_size_ = outer.size() - frame;
  resize(program_size_);
  move(outer.topLeft());  // a top-level widget's position is its frame's
}

int TfomRecord::width_for_columns() const {
  return std::max(kClientWidth, tblRecord->width_for_columns() + 2 * kMargin);
}

// Only wider, and only to the right: the window never moves over the main
// window it was placed beside, nor past the screen's edge. Before its first
// showing it takes the whole width; its placement sees to the screen then.
void TfomRecord::widen_to_columns() {
  if (user_sized_) return;
  int wanted = width_for_columns();
  if (placed_) {
    const QScreen* screen = this->screen();
    if (screen == nullptr) return;
    const int room = screen->availableGeometry().right() - frameGeometry().right();
    wanted = std::min(wanted, width() + std::max(room, 0));
  }
  if (wanted <= width()) return;
  program_size_ = QSize(wanted, height());
  resize(program_size_);
}

void TfomRecord::fit_columns() {
  fitted_order_digits_ = order_digits();
  for (int column = 0; column < RecordModel::kColumns; ++column) {
    tblRecord->fit_column(column, model_->widest_texts(column));
  }
}

int TfomRecord::order_digits() const {
  return static_cast<int>(std::to_string(std::max<std::size_t>(desk_.sitting().size(), 1)).size());
}

void TfomRecord::entries_changed() {
  // 順 and 重複 take a digit more at 10, 100, ..., and the window follows them.
  if (order_digits() != fitted_order_digits_) {
    fit_columns();
    widen_to_columns();
  }
  show_summary();
}

void TfomRecord::entries_added() {
  model_->entries_added();
  entries_changed();
}

void TfomRecord::show_summary() {
  const tavelorin::Sitting& sitting = desk_.sitting();
  lblSummary->set_text(summary_line(sitting.totals()));
  // A record that ends with the program says so first.
  std::string notes(tavelorin::keeping_note(sitting.keeping()));
  if (sitting.has_other_drawings()) {
    if (!notes.empty()) notes += kNoteSeparator;
    notes += kOtherNumbersRemark;
  }
  lblSummaryNotes->set_text(tavelorin::cp932(notes));
  lblSummaryNotes->setVisible(!notes.empty());
  lay_out_summary();
  // Offered while there is something to check again.
  btnRecheck->setEnabled(sitting.has_other_drawings());
}

// The totals are never cut short: beside the check box while they fit there
// whole, else on a line of their own across the window, on two lines where even
// that is too narrow. The notes follow across the window, wrapped likewise. The
// table starts below them, its bottom where the window's anchors keep it; at the
// window's smallest it keeps the height it has below the first line alone.
void TfomRecord::lay_out_summary() {
  const int across = width() - 2 * kMargin;
  int top = kTableTop;
  const auto line_across = [&](ui::Label* label) {
    const int height = std::max(kLineHeight, label->heightForWidth(across));
    label->setGeometry(kMargin, top, across, height);
    top += height + kLineGap;
  };
  const int beside = width() - kMargin - kBesideCheckBox;
  if (QFontMetrics(lblSummary->font()).horizontalAdvance(lblSummary->QLabel::text()) <= beside) {
    lblSummary->setGeometry(kBesideCheckBox, kSummaryTop, beside, kLineHeight);
  } else {
    line_across(lblSummary);
  }
  if (lblSummaryNotes->isVisibleTo(this)) line_across(lblSummaryNotes);
  QRect table = tblRecord->geometry();
  table.setTop(std::min(top, table.bottom()));
  tblRecord->setGeometry(table);
  const int smallest = kMinClientHeight + top - kTableTop;
  // Made taller for the lines above the table by the program, not by the user.
  if (height() < smallest && size() == program_size_) program_size_.setHeight(smallest);
  setMinimumHeight(smallest);
}

void TfomRecord::resizeEvent(QResizeEvent* event) {
  ui::Form::resizeEvent(event);
  if (event->size() != program_size_) user_sized_ = true;
  lay_out_summary();
}

void TfomRecord::numbers_loaded() { show_summary(); }

void TfomRecord::chkWinsOnlyClick() { model_->set_wins_only(chkWinsOnly->checked()); }

void TfomRecord::btnSetClick() { focus(edtSetFirst); }

void TfomRecord::btnSetGoClick() {
  const std::int32_t first = tavelorin::str_to_int(edtSetFirst->text());
  const std::int32_t count = tavelorin::str_to_int(edtSetCount->text());
  const tavelorin::DeskUpdate update = desk_.check_set(first, count);
  if (!update.message.empty()) {
    ui::show_message(update.message);
    focus(tavelorin::card_in_range(first) ? edtSetCount : edtSetFirst);
    return;
  }
  if (host_.desk_changed) host_.desk_changed();
  entries_added();
  for (const std::string_view sound : update.sounds) sound_.play(std::string(sound));
  ui::announce(update.spoken);
  focus(edtSetFirst);
}

std::string TfomRecord::suggested_file() const {
  const std::string stamp = tavelorin::file_stamp(std::time(nullptr));
  const QString name = QStringLiteral("照合記録-%1.csv").arg(QString::fromLatin1(stamp));
  QString folder = ui::open_settings()->value(kSaveFolderKey).toString();
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
    folder = QDir::currentPath();
    // Started from the menu, the program runs in its own data folder, which is
    // no place the user looks for a file.
    if (tavelorin::same_folder(QFile::encodeName(folder).toStdString(), tavelorin::data_folder())) {
      const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
      if (!documents.isEmpty()) folder = documents;
    }
  }
  return QFile::encodeName(QDir(folder).filePath(name)).toStdString();
}

// The rows go out a piece at a time: memory stays small however long the record.
void TfomRecord::save_csv(const std::string& path) const {
  constexpr std::size_t kPieceBytes = 64 * 1024;
  tavelorin::SaveStream stream(path);
  std::string piece;
  piece.reserve(kPieceBytes + 1024);
  piece.append(tavelorin::kCsvByteOrderMark);
  tavelorin::CsvWriter::append_header(piece);
  tavelorin::CsvWriter writer;
  const tavelorin::Sitting& sitting = desk_.sitting();
  for (std::size_t i = 0; i < sitting.size(); ++i) {
    const tavelorin::Entry entry = sitting.entry(i);
    writer.append_row(piece, entry, sitting.drawing(entry.drawing).text);
    if (piece.size() >= kPieceBytes) {
      stream.write(piece);
      piece.clear();
    }
  }
  stream.write(piece);
  stream.commit();
}

void TfomRecord::save_workbook(const std::string& path) const {
  tavelorin::WorkbookWriter workbook;
  const tavelorin::Sitting& sitting = desk_.sitting();
  for (std::size_t i = 0; i < sitting.size(); ++i) {
    const tavelorin::Entry entry = sitting.entry(i);
    workbook.append_row(entry, sitting.drawing(entry.drawing).text);
  }
  workbook.save(path);
}

void TfomRecord::btnSaveClick() {
  const auto path = ui::ask_save_path(*this, tavelorin::cp932("照合記録を保存"), suggested_file(),
                                      "CSV (*.csv);;Excel ブック (*.xlsx)");
  if (!path) return;
  const bool workbook = QFileInfo(QFile::decodeName(path->c_str()))
                            .suffix()
                            .compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0;
  const std::string failed = tavelorin::cp932(workbook ? "Excelファイルを保存できませんでした: "
                                                       : "CSVファイルを保存できませんでした: ") +
                             tavelorin::cp932_from_utf8(*path) + "\r\n";
  // The record stays as it is on a failure; the user may choose another place.
  try {
    if (workbook) {
      save_workbook(*path);
    } else {
      save_csv(*path);
    }
  } catch (const tavelorin::IoError& error) {
    ui::show_message(failed + error.message());
    return;
  } catch (const std::bad_alloc&) {
    ui::show_message(failed + tavelorin::cp932("メモリが足りません。"));
    return;
  }
  ui::open_settings()->setValue(kSaveFolderKey,
                                QFileInfo(QFile::decodeName(path->c_str())).absolutePath());
  ui::announce(tavelorin::cp932("保存しました"));
}

// The main window's tallies, verdicts and sounds stay as they were: they told
// the user what the numbers of the time said.
void TfomRecord::btnRecheckClick() {
  if (!desk_.sitting().has_other_drawings()) return;
  if (!ui::ask_yes_no(*this, tavelorin::cp932("すべての記録を今の当選番号で照合しなおしますか?"))) {
    return;
  }
  const std::size_t changed = desk_.recheck_record();
  model_->entries_rechecked();
  entries_changed();
  focus(tblRecord);
  ui::announce(tavelorin::cp932("照合しなおしました。判定の変わった記録は" +
                                std::to_string(changed) + "枚です"));
}

void TfomRecord::btnClearClick() {
  if (desk_.sitting().empty()) return;
  if (!ui::ask_yes_no(*this, tavelorin::cp932("照合記録をすべて消去しますか?"))) return;
  desk_.clear_record();
  model_->entries_cleared();
  entries_changed();
  focus(tblRecord);
}
