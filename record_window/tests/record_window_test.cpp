// The window 照合記録 on a sitting of its own, with the dialogs, message boxes
// and announcements replaced so that nothing blocks.
#include "record_window/record_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

#include "platform/accessibility.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "platform/testing/recording_sound.h"
#include "platform/testing/test_hooks.h"
#include "record/number_set.h"
#include "record_window/record_model.h"
#include "runtime/cp932.h"

// Allocations of at least this many bytes fail with std::bad_alloc, as when
// memory runs short; none fail while it is zero.
std::atomic<std::size_t> fail_allocations_from{0};

void* allocate(std::size_t size) {
  const std::size_t limit = fail_allocations_from.load(std::memory_order_relaxed);
  if (limit != 0 && size >= limit) throw std::bad_alloc();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

// Fails large allocations while it lives.
class ShortOfMemory {
 public:
  explicit ShortOfMemory(std::size_t from) { fail_allocations_from = from; }
  ~ShortOfMemory() { fail_allocations_from = 0; }
  ShortOfMemory(const ShortOfMemory&) = delete;
  ShortOfMemory& operator=(const ShortOfMemory&) = delete;
};

// A journal that another program holds: the record is in memory only.
class JournalInUse : public tavelorin::SittingLog {
 public:
  void added(const tavelorin::Sitting&, std::size_t) override {}
  void cleared(const tavelorin::Sitting&) override {}
  void rechecked(const tavelorin::Sitting&) override {}
  tavelorin::RecordKeeping keeping() const override { return tavelorin::RecordKeeping::kInUse; }
};

using tavelorin::Verdict;
using Shown = tavelorin::PerClass<std::optional<Verdict>>;

// 2027-01-15 08:00:00 UTC; the tests run in UTC.
constexpr std::int64_t kTime = 1'800'000'000;

std::string sj(std::string_view utf8) { return tavelorin::cp932(utf8); }

std::string read_file(const QString& path) {
  std::ifstream file(path.toStdString(), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The dialogs, message boxes and announcements are the hooks' (messages, errors,
// announced, questions with their answer, suggestions with save_to).
class RecordWindow : public ::testing::Test, protected ui::TestHooks {
 protected:
  void SetUp() override {
    ASSERT_TRUE(directory.isValid());
    previous_directory = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(directory.path()));
    ui::open_settings()->clear();
    // Class 1 123456 and 999999, class 2 12345, class 3 4321 and 8642, class 4 07, 27, 43.
    const char* const lines[] = {"123456", "999999", "12345", "4321", "8642", "07", "27", "43"};
    for (std::size_t i = 0; i < tavelorin::kNumberPlaces.size(); ++i) {
      numbers.NumberLines[static_cast<std::size_t>(tavelorin::kNumberPlaces[i].line)] = lines[i];
    }
    numbers.ParseNumbers();
    tavelorin::Sitting sitting;
    sitting.set_drawing(tavelorin::drawing_in_force(numbers));
    // Class 1 13 away, class 4 a hit.
    sitting.add_family(123443, kTime);
    sitting.add_business(
        "27", {std::nullopt, std::nullopt, Verdict::kMiss, Verdict::kMiss, Verdict::kHit},
        kTime + 61);
    sitting.add_family(555555, kTime + 62);
    sitting.add_family(123443, kTime + 63);
    desk = std::make_unique<tavelorin::Desk>(numbers, std::move(sitting));
    window = std::make_unique<TfomRecord>(*desk, sound, owner,
                                          TfomRecord::Host{.desk_changed = {}, .return_focus = {}});
  }

  void TearDown() override {
    window.reset();
    desk.reset();
    QDir::setCurrent(previous_directory);
  }

  QString cell(int row, int column) const {
    return window->model().index(row, column).data().toString();
  }

  // The winning numbers corrected while the window is open: class 1 now 123443
  // and 999999; class 4 07, 28 and 43 (27 is gone).
  void change_numbers() {
    const char* const lines[] = {"123443", "999999", "12345", "4321", "8642", "07", "28", "43"};
    for (std::size_t i = 0; i < tavelorin::kNumberPlaces.size(); ++i) {
      numbers.NumberLines[static_cast<std::size_t>(tavelorin::kNumberPlaces[i].line)] = lines[i];
    }
    numbers.ParseNumbers();
    desk->numbers_loaded();
    window->numbers_loaded();
  }

  // The main window where it first shows on this screen (1366 x 768): centred,
  // its outer frame 453 x 307.
  void place_owner_as_main_window() { owner.setGeometry(456, 218, 453, 307); }

  static QString utf8(const std::string& cp932) {
    return QString::fromStdString(tavelorin::utf8_from_cp932(cp932));
  }

  QTemporaryDir directory;
  QString previous_directory;

  tavelorin::WinningNumbers numbers;
  std::unique_ptr<tavelorin::Desk> desk;
  ui::RecordingSound sound;
  ui::Form owner{"fomOwner"};
  std::unique_ptr<TfomRecord> window;
};

TEST_F(RecordWindow, RowsReadAsTheMainWindowShowedThem) {
  auto& model = window->model();
  ASSERT_EQ(model.rowCount(), 4);
  ASSERT_EQ(model.columnCount(), 8);
  const char* headers[] = {"順", "時刻", "番号", "1等", "2等", "3等", "4等", "重複"};
  for (int column = 0; column < 8; ++column) {
    EXPECT_EQ(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
              QString::fromUtf8(headers[column]));
  }
  struct Row {
    const char* cells[8];
  };
  const Row rows[] = {
      {{"1", "2027-01-15 08:00:00", "123443", "おしい 13", "はずれ 11098", "はずれ 878", "あたり",
        ""}},
      {{"2", "2027-01-15 08:01:01", "****27", "", "はずれ", "はずれ", "あたり", ""}},
      {{"3", "2027-01-15 08:01:02", "555555", "はずれ 432099", "はずれ 43210", "はずれ 1234",
        "はずれ 12", ""}},
      {{"4", "2027-01-15 08:01:03", "123443", "おしい 13", "はずれ 11098", "はずれ 878", "あたり",
        "1"}},
  };
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 8; ++column) {
      SCOPED_TRACE(testing::Message() << row << "," << column);
      EXPECT_EQ(cell(row, column), QString::fromUtf8(rows[row].cells[column]));
    }
  }
  // Coloured as the verdict labels: a hit yellow with purple letters, a narrow
  // miss red letters on white, a miss black on white; an open class not at all.
  struct Colour {
    int row, column;
    QVariant background, foreground;
  };
  const Colour colours[] = {
      {0, 6, QColor(QRgb{0xFFFF00}), QColor(QRgb{0x800080})},
      {0, 3, QColor(QRgb{0xFFFFFF}), QColor(QRgb{0xFF0000})},
      {0, 4, QColor(QRgb{0xFFFFFF}), QColor(QRgb{0x000000})},
      {1, 3, QVariant(), QVariant()},
  };
  for (const Colour& c : colours) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    const QModelIndex index = model.index(c.row, c.column);
    EXPECT_EQ(index.data(Qt::BackgroundRole), c.background);
    EXPECT_EQ(index.data(Qt::ForegroundRole), c.foreground);
  }
  EXPECT_EQ(window->lblSummary->text(),
            sj("4枚　１等 0枚　２等 0枚　３等 0枚　４等 3枚　重複 1枚"));
}

TEST_F(RecordWindow, WinsOnlyByAltAAndNewEntriesFollowTheFilter) {
  window->open();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
  EXPECT_TRUE(window->chkWinsOnly->checked());
  ASSERT_EQ(window->model().rowCount(), 3);
  EXPECT_EQ(cell(0, 0), "1");
  EXPECT_EQ(cell(1, 0), "2");
  EXPECT_EQ(cell(2, 0), "4");

  desk->check_set(555554, 1);  // no win: not shown
  desk->check_set(7, 1);       // a win
  window->entries_added();
  ASSERT_EQ(window->model().rowCount(), 4);
  EXPECT_EQ(cell(3, 0), "6");
  EXPECT_EQ(window->lblSummary->text(),
            sj("6枚　１等 0枚　２等 0枚　３等 0枚　４等 4枚　重複 1枚"));

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
  EXPECT_EQ(window->model().rowCount(), 6);
}

TEST_F(RecordWindow, CtrlCCopiesTheSelectedRowsTabSeparated) {
  window->open();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  auto* selection = window->tblRecord->selectionModel();
  selection->select(window->model().index(3, 0),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  selection->select(window->model().index(1, 0),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  window->tblRecord->setFocus();
  QTest::keyClick(window->tblRecord, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(
      QApplication::clipboard()->text(),
      QString::fromUtf8(
          "2\t2027-01-15 08:01:01\t****27\t\tはずれ\tはずれ\tあたり\t\n"
          "4\t2027-01-15 08:01:03\t123443\tおしい 13\tはずれ 11098\tはずれ 878\tあたり\t1\n"));
}

TEST_F(RecordWindow, CsvSavedWithBomAndCrLfUnderTheOfferedName) {
  save_to = QDir(directory.path()).filePath("sitting.csv").toStdString();
  QTest::mouseClick(window->btnSave, Qt::LeftButton);

  ASSERT_EQ(suggestions.size(), 1u);
  const QString suggested = QString::fromStdString(suggestions[0]);
  EXPECT_EQ(QFileInfo(suggested).absolutePath(), QFileInfo(directory.path()).absoluteFilePath());
  EXPECT_TRUE(QRegularExpression(QString::fromUtf8("^照合記録-\\d{8}-\\d{6}\\.csv$"))
                  .match(QFileInfo(suggested).fileName())
                  .hasMatch())
      << suggestions[0];
  const std::string expected =
      "\xEF\xBB\xBF"
      "順,時刻,番号,モード,1等,2等,3等,4等,1等の差,2等の差,3等の差,4等の差,重複,当選番号\r\n"
      "1,2027-01-15T08:00:00+00:00,123443,ファミリー,おしい,はずれ,はずれ,あたり,13,11098,878,0,,"
      "123456 999999 12345 4321 8642 07 27 43\r\n"
      "2,2027-01-15T08:01:01+00:00,****27,ビジネス,,はずれ,はずれ,あたり,,,,,,"
      "123456 999999 12345 4321 8642 07 27 43\r\n"
      "3,2027-01-15T08:01:02+00:00,555555,ファミリー,はずれ,はずれ,はずれ,はずれ,"
      "432099,43210,1234,12,,123456 999999 12345 4321 8642 07 27 43\r\n"
      "4,2027-01-15T08:01:03+00:00,123443,ファミリー,おしい,はずれ,はずれ,あたり,13,11098,878,0,"
      "1,123456 999999 12345 4321 8642 07 27 43\r\n";
  EXPECT_EQ(read_file(QString::fromStdString(*save_to)), expected);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(errors.empty());

  // Cancelled: nothing written.
  save_to.reset();
  QTest::mouseClick(window->btnSave, Qt::LeftButton);
  EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files), QStringList{"sitting.csv"});
}

// Ours: a record of many rows, saved a piece at a time, whole and in order.
TEST_F(RecordWindow, LongRecordSavedWhole) {
  for (int card = 1; card <= 3000; ++card) {
    desk->sitting().add_family(card, kTime);
  }
  save_to = QDir(directory.path()).filePath("long.csv").toStdString();
  QTest::mouseClick(window->btnSave, Qt::LeftButton);
  EXPECT_TRUE(messages.empty());
  const std::string saved = read_file(QString::fromStdString(*save_to));
  EXPECT_GT(saved.size(), 3u * 64 * 1024);
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 1 + 4 + 3000);
  const std::string last_row =
      "3004,2027-01-15T08:00:00+00:00,003000,ファミリー,はずれ,はずれ,はずれ,はずれ,"
      "3001,9345,1321,7,,123456 999999 12345 4321 8642 07 27 43\r\n";
  EXPECT_EQ(saved.substr(saved.size() - last_row.size()), last_row);
}

// Ours: the save offers an Excel workbook as well, chosen by its name; the next
// save opens in the folder last saved to, in a later run as well.
TEST_F(RecordWindow, SavedAsAWorkbookAndTheNextSaveOpensWhereTheLastWent) {
  ASSERT_TRUE(QDir(directory.path()).mkdir("kept"));
  const QString kept = QDir(directory.path()).filePath("kept");
  save_to = QDir(kept).filePath("record.xlsx").toStdString();
  QTest::mouseClick(window->btnSave, Qt::LeftButton);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(read_file(QString::fromStdString(*save_to)).substr(0, 4), std::string("PK\x03\x04"));
  EXPECT_EQ(QDir(kept).entryList(QDir::Files), QStringList{"record.xlsx"});

  save_to.reset();
  QTest::mouseClick(window->btnSave, Qt::LeftButton);
  window = std::make_unique<TfomRecord>(*desk, sound, owner, TfomRecord::Host{});
  QTest::mouseClick(window->btnSave, Qt::LeftButton);
  ASSERT_EQ(suggestions.size(), 3u);
  for (const std::string& suggested : {suggestions[1], suggestions[2]}) {
    EXPECT_EQ(QFileInfo(QString::fromStdString(suggested)).absolutePath(),
              QFileInfo(kept).absoluteFilePath());
  }
}

// Ours: started from the menu the program runs in its data folder; the first save
// opens in the user's documents folder instead.
TEST_F(RecordWindow, FirstSaveFromTheDataFolderOpensInTheDocumentsFolder) {
  const QString data_home = QDir(directory.path()).filePath("data");
  ASSERT_TRUE(QDir().mkpath(QDir(data_home).filePath("tavelorin")));
  const QByteArray previous = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QFile::encodeName(data_home));
  ASSERT_TRUE(QDir::setCurrent(QDir(data_home).filePath("tavelorin")));
  QTest::mouseClick(window->btnSave, Qt::LeftButton);
  qputenv("XDG_DATA_HOME", previous);
  ASSERT_EQ(suggestions.size(), 1u);
  EXPECT_EQ(QFileInfo(QString::fromStdString(suggestions[0])).absolutePath(),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

TEST_F(RecordWindow, FailedSaveSaysSoAndKeepsTheRecord) {
  save_to = QDir(directory.path()).filePath("missing/sitting.csv").toStdString();
  QTest::mouseClick(window->btnSave, Qt::LeftButton);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind(sj("CSVファイルを保存できませんでした: "), 0), 0u) << messages[0];
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(desk->sitting().size(), 4u);
  EXPECT_EQ(window->model().rowCount(), 4);
}

// Ours: the CSV goes out as it is made. A record of 20000 cards (some 2 MB of
// CSV) is saved where no allocation of 1 MiB can be had; when not even the
// save's own buffer can be had, the message says memory ran short, in words,
// and the old file is whole.
TEST_F(RecordWindow, CsvSaveStreamsAndSaysPlainlyWhenMemoryRunsShort) {
  for (int i = 0; i < 20000; ++i) {
    desk->sitting().add_family(555555, kTime);
  }
  window->entries_added();
  save_to = QDir(directory.path()).filePath("sitting.csv").toStdString();
  {
    ShortOfMemory short_of_memory(1 << 20);
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
  }
  EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0]);
  EXPECT_TRUE(errors.empty());
  const std::string saved = read_file(QString::fromStdString(*save_to));
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 1 + 20004);
  EXPECT_TRUE(
      saved.ends_with("\r\n20004,2027-01-15T08:00:00+00:00,555555,ファミリー,はずれ,はずれ,はずれ,"
                      "はずれ,432099,43210,1234,12,3,123456 999999 12345 4321 8642 07 27 43"
                      "\r\n"));

  {
    ShortOfMemory short_of_memory(32 * 1024);
    QTest::mouseClick(window->btnSave, Qt::LeftButton);
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], sj("CSVファイルを保存できませんでした: ") +
                             tavelorin::cp932_from_utf8(*save_to) + "\r\n" +
                             sj("メモリが足りません。"));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(read_file(QString::fromStdString(*save_to)), saved);
  EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files), QStringList{"sitting.csv"});
}

// Ours: Ctrl+C copies the first rows up to the window's bound (lowered here)
// and says how many of how many it copied; within the bound it says nothing.
TEST_F(RecordWindow, CtrlCCopiesUpToItsBoundAndSaysSo) {
  window->open();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->tblRecord->set_copy_row_limit(2);
  window->tblRecord->setFocus();
  struct Case {
    std::vector<int> rows;
    const char* first;
    const char* second;
    const char* message;
  };
  const Case cases[] = {
      {{3, 1}, "2\t", "4\t", ""},
      {{3, 0, 2},
       "1\t",
       "3\t",
       "選んだ3行のうち、先頭の2行だけをコピーしました。すべての行はCSV保存で保存できます。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows.size());
    messages.clear();
    auto* selection = window->tblRecord->selectionModel();
    selection->clearSelection();
    for (const int row : c.rows) {
      selection->select(window->model().index(row, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QTest::keyClick(window->tblRecord, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);  // two rows, each ended by a line feed
    EXPECT_TRUE(lines[0].startsWith(QString::fromUtf8(c.first))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QString::fromUtf8(c.second))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].isEmpty());
    if (*c.message == 0) {
      EXPECT_TRUE(messages.empty());
    } else {
      EXPECT_EQ(messages, std::vector<std::string>{sj(c.message)});
    }
  }
}

TEST_F(RecordWindow, ClearedOnlyAfterYes) {
  answer = false;
  QTest::mouseClick(window->btnClear, Qt::LeftButton);
  EXPECT_EQ(questions, std::vector<std::string>{sj("照合記録をすべて消去しますか?")});
  EXPECT_EQ(desk->sitting().size(), 4u);

  answer = true;
  QTest::mouseClick(window->btnClear, Qt::LeftButton);
  EXPECT_TRUE(desk->sitting().empty());
  EXPECT_EQ(window->model().rowCount(), 0);
  EXPECT_EQ(window->lblSummary->text(),
            sj("0枚　１等 0枚　２等 0枚　３等 0枚　４等 0枚　重複 0枚"));
}

TEST_F(RecordWindow, NumberSetBoundsGiveAMessageAndCheckNothing) {
  struct Case {
    const char *first, *count, *message;
  };
  const Case cases[] = {
      {"0", "10", "6ケタの数字を入力してください"},
      {"1000000", "1", "6ケタの数字を入力してください"},
      {"1", "0", "枚数は1から1000までです"},
      {"1", "1001", "枚数は1から1000までです"},
      {"999991", "10", "連番が999999を超えます"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    messages.clear();
    window->edtSetFirst->set_text(c.first);
    window->edtSetCount->set_text(c.count);
    QTest::mouseClick(window->btnSetGo, Qt::LeftButton);
    EXPECT_EQ(messages, std::vector<std::string>{sj(c.message)});
    EXPECT_EQ(desk->sitting().size(), 4u);
    EXPECT_TRUE(sound.played.empty());
  }
  // Enter in the table checks no set; in a 連番 field it does: the largest that fits.
  window->edtSetFirst->set_text("999990");
  window->edtSetCount->set_text("10");
  window->open();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->focus(window->tblRecord);
  QTest::keyClick(window->tblRecord, Qt::Key_Return);
  EXPECT_EQ(desk->sitting().size(), 4u);
  window->focus(window->edtSetCount);
  QTest::keyClick(window->edtSetCount, Qt::Key_Return);
  EXPECT_EQ(desk->sitting().size(), 14u);
  EXPECT_EQ(window->model().rowCount(), 14);
  EXPECT_EQ(cell(13, 2), "999999");
}

TEST_F(RecordWindow, ScreenReadersSeeANamedTableWithHeadersAndNamedControls) {
  // The notes line shows too (a journal another program holds).
  JournalInUse journal;
  desk->sitting().set_log(&journal);
  window->numbers_loaded();
  window->open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("照合記録"));
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(window->tblRecord);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->role(), QAccessible::Table);
  EXPECT_EQ(table->text(QAccessible::Name), QString::fromUtf8("照合記録"));
  ASSERT_NE(table->tableInterface(), nullptr);
  EXPECT_EQ(table->tableInterface()->columnCount(), 8);
  EXPECT_EQ(table->tableInterface()->columnDescription(2), QString::fromUtf8("番号"));
  QAccessibleInterface* number = table->tableInterface()->cellAt(0, 2);
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->text(QAccessible::Name), "123443");

  for (QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    SCOPED_TRACE(control->objectName().toStdString());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(accessible, nullptr);
    EXPECT_TRUE(control->isVisible());
    EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty());
    EXPECT_FALSE(control->accessibleDescription().isEmpty());
  }
  // The totals and the notes read as they show.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(window->lblSummary)->text(QAccessible::Name),
            QString::fromUtf8("4枚　１等 0枚　２等 0枚　３等 0枚　４等 3枚　重複 1枚"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(window->lblSummaryNotes)->text(QAccessible::Name),
            QString::fromUtf8("※ほかの Tavelorin が記録中。終了で消えます"));
  desk->sitting().set_log(nullptr);
}

// Ours: after the winning numbers change, the first row checked against the new
// ones is marked (on screen and for a screen reader) and the summary says that
// older rows were checked against other numbers; 再照合, after a Yes, checks
// every row against the numbers in force and the marks and the remark go. The
// main window's tallies and verdicts stay, and no sound plays.
TEST_F(RecordWindow, NumbersChangedAreMarkedAndRecheckedAfterYes) {
  window->open();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_FALSE(window->btnRecheck->isEnabled());
  EXPECT_FALSE(window->lblSummaryNotes->isVisible());
  change_numbers();
  const QString remark = QString::fromUtf8("※当選番号変更前の記録あり");
  EXPECT_EQ(utf8(window->lblSummary->text()),
            QString::fromUtf8("4枚　１等 0枚　２等 0枚　３等 0枚　４等 3枚　重複 1枚"));
  EXPECT_EQ(utf8(window->lblSummaryNotes->text()), remark);
  EXPECT_TRUE(window->lblSummaryNotes->isVisible());
  EXPECT_TRUE(window->btnRecheck->isEnabled());

  desk->check_set(123443, 1);  // under the new numbers: no duplicate of 1 and 4
  window->entries_added();
  const tavelorin::Shown tallies = desk->shown();
  EXPECT_EQ(cell(3, 0), "4");
  EXPECT_EQ(cell(4, 0), QString::fromUtf8("※5"));
  EXPECT_EQ(cell(4, RecordModel::kDuplicate), "");
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(window->tblRecord);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->tableInterface()->cellAt(4, 0)->text(QAccessible::Name),
            QString::fromUtf8("当選番号変更 5"));
  EXPECT_EQ(utf8(window->lblSummary->text()),
            QString::fromUtf8("5枚　１等 1枚　２等 0枚　３等 0枚　４等 4枚　重複 1枚"));
  EXPECT_EQ(utf8(window->lblSummaryNotes->text()), remark);
  // With あたりのみ the mark stays where the shown rows change numbers.
  window->chkWinsOnly->click();
  ASSERT_EQ(window->model().rowCount(), 4);
  EXPECT_EQ(cell(2, 0), "4");
  EXPECT_EQ(cell(3, 0), QString::fromUtf8("※5"));
  window->chkWinsOnly->click();

  // いいえ: nothing changes.
  answer = false;
  window->focus(window->tblRecord);
  QTest::keyClick(window->tblRecord, Qt::Key_K, Qt::AltModifier);
  QTRY_COMPARE(questions.size(), 1u);
  EXPECT_EQ(questions[0], sj("すべての記録を今の当選番号で照合しなおしますか?"));
  EXPECT_EQ(cell(4, 0), QString::fromUtf8("※5"));
  EXPECT_EQ(cell(1, RecordModel::kClass4), QString::fromUtf8("あたり"));

  answer = true;
  QTest::mouseClick(window->btnRecheck, Qt::LeftButton);
  ASSERT_EQ(questions.size(), 2u);
  // Family rows in full, the business row by its digits 27; the duplicates
  // counted again within the numbers now in force.
  struct Row {
    const char* cells[8];
  };
  const Row rows[] = {
      {{"1", "2027-01-15 08:00:00", "123443", "あたり", "はずれ 11098", "はずれ 878", "あたり",
        ""}},
      {{"2", "2027-01-15 08:01:01", "****27", "はずれ", "はずれ", "はずれ", "はずれ", ""}},
      {{"4", "2027-01-15 08:01:03", "123443", "あたり", "はずれ 11098", "はずれ 878", "あたり",
        "1"}},
  };
  for (int i = 0; i < 3; ++i) {
    const int row = i < 2 ? i : 3;
    for (int column = 0; column < 8; ++column) {
      SCOPED_TRACE(testing::Message() << row << "," << column);
      EXPECT_EQ(cell(row, column), QString::fromUtf8(rows[i].cells[column]));
    }
  }
  EXPECT_EQ(cell(4, 0), "5");
  EXPECT_EQ(cell(4, RecordModel::kDuplicate), "1");
  EXPECT_EQ(window->lblSummary->text(),
            sj("5枚　１等 3枚　２等 0枚　３等 0枚　４等 3枚　重複 2枚"));
  EXPECT_FALSE(window->lblSummaryNotes->isVisible());
  EXPECT_FALSE(window->btnRecheck->isEnabled());
  // Rows 1, 2 and 4 read otherwise.
  EXPECT_EQ(announced.back(), sj("照合しなおしました。判定の変わった記録は3枚です"));

  const tavelorin::Shown after = desk->shown();
  EXPECT_EQ(after.cards, tallies.cards);
  for (int k = 1; k <= tavelorin::kPrizeClasses; ++k) {
    EXPECT_EQ(after.classes[k].wins, tallies.classes[k].wins);
    EXPECT_EQ(after.classes[k].verdict, tallies.classes[k].verdict);
  }
  EXPECT_TRUE(sound.played.empty());
}

// Ours: every column shows its whole text, the 重複 column included, however
// many rows there are and whether or not a scroll bar takes room from the view.
TEST_F(RecordWindow, EveryColumnShowsItsWholeTextAtAnyCount) {
  // 30 rows: a scroll bar and two-digit marks. 20000 rows: five-digit 順.
  answer = true;
  for (const int cards : {30, 20000}) {
    SCOPED_TRACE(cards);
    window->btnClearClick();
    // From the second half on, each card repeats one of the first half: the
    // cards 1 to cards / 2 + 1, then 1 on, checked as 連番 sets.
    const int half = cards / 2 + 1;
    for (int i = 0; i < cards;) {
      const int count = std::min({tavelorin::kMaxSetCards, cards - i, half - i % half});
      desk->check_set(1 + i % half, count);
      i += count;
    }
    window->entries_added();
    window->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ui::Table* table = window->tblRecord;
    ASSERT_TRUE(table->verticalScrollBar()->isVisible());
    const int last = window->model().rowCount() - 1;
    const QFontMetrics metrics(table->font());
    for (int column = 0; column < RecordModel::kColumns; ++column) {
      const QModelIndex index = window->model().index(last, column);
      table->scrollTo(index);
      const QRect cell = table->visualRect(index);
      SCOPED_TRACE(index.data().toString().toStdString());
      EXPECT_TRUE(table->viewport()->rect().contains(cell));
      EXPECT_GT(cell.width(), metrics.horizontalAdvance(index.data().toString()));
    }
    // The last card repeats the 14th (of 30) or the 9999th (of 20000).
    EXPECT_EQ(cell(last, RecordModel::kDuplicate), cards == 30 ? "14" : "9999");
    window->hide();
  }
}

// Ours: the totals show whole, with the notes of a record kept in memory only
// and of entries checked against other numbers: at the window's first size
// beside the main window on a 1366 x 768 screen, and at its smallest; with
// four-digit counts as well. Nothing lies over them.
TEST_F(RecordWindow, TotalsShowWholeWithTheNotesAtTheFirstAndTheSmallestSize) {
  ASSERT_EQ(owner.screen()->availableGeometry(), QRect(0, 0, 1366, 768));
  JournalInUse journal;
  desk->sitting().set_log(&journal);
  change_numbers();
  place_owner_as_main_window();
  window->open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const QSize first = window->size();
  // Right of the main window: 1366 - 917 pixels, less a classic frame's 8.
  EXPECT_EQ(first.width(), 441);
  const QString notes =
      QString::fromUtf8("※ほかの Tavelorin が記録中。終了で消えます　※当選番号変更前の記録あり");
  const QWidget* controls[] = {window->chkWinsOnly, window->lblSummary, window->lblSummaryNotes,
                               window->tblRecord};
  // The label's text as the label's font lays it out within the label, and the
  // label clear of the window's edges and of the controls around it.
  const auto expect_whole = [&](const ui::Label* label, const QString& text) {
    EXPECT_EQ(utf8(label->text()), text);
    EXPECT_TRUE(label->isVisible());
    const QRect area = label->contentsRect();
    const QRect needed =
        QFontMetrics(label->font()).boundingRect(area, Qt::TextWordWrap | label->alignment(), text);
    EXPECT_TRUE(area.contains(needed)) << "needs " << needed.width() << " x " << needed.height()
                                       << ", has " << area.width() << " x " << area.height();
    const QRect shown(label->mapTo(window.get(), area.topLeft()), area.size());
    EXPECT_TRUE(window->rect().contains(shown));
    for (const QWidget* other : controls) {
      if (other != label) {
        EXPECT_FALSE(shown.intersects(other->geometry())) << other->objectName().toStdString();
      }
    }
  };
  struct Case {
    int added;  // cards added in one 連番 set
    const char* totals;
  };
  const Case cases[] = {
      {0, "4枚　１等 0枚　２等 0枚　３等 0枚　４等 3枚　重複 1枚"},
      // 1 to 1000 under the new numbers: the ten cards ending in each of 07,
      // 28 and 43 class 4 hits, with the 3 before; no duplicate among them.
      {1000, "1004枚　１等 0枚　２等 0枚　３等 0枚　４等 33枚　重複 1枚"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.added);
    if (c.added != 0) {
      desk->check_set(1, c.added);
      window->entries_added();
    }
    for (const QSize size : {first, window->minimumSize()}) {
      SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
      window->resize(size);
      QApplication::processEvents();
      if (size != first) {
        // As small as it goes at this width, the notes wrapped.
        EXPECT_EQ(window->size(), window->minimumSize());
      }
      expect_whole(window->lblSummary, QString::fromUtf8(c.totals));
      expect_whole(window->lblSummaryNotes, notes);
      // Rows of the table still show below them.
      EXPECT_GE(window->tblRecord->viewport()->height(), 2 * window->tblRecord->rowHeight(0));
    }
  }
  desk->sitting().set_log(nullptr);
}

// Ours: 順 and 重複 widen at 10, 100, ... entries; a window the program sized
// widens with them, as far as the screen has room to its right (never over the
// main window), so that at 10^5 entries (six-digit 順) every column shows beside
// the vertical scroll bar without a horizontal one. A window the user sized
// stays as the user made it.
TEST_F(RecordWindow, FirstWidthFollowsTheColumnsAsTheRecordGrows) {
  ASSERT_EQ(owner.screen()->availableGeometry(), QRect(0, 0, 1366, 768));
  struct Case {
    const char* name;
    int owner_left;  // the main window's outer frame, 453 x 307 at top 218
    bool user_sized;
    bool every_column_shows;
    bool to_screen_edge;  // as wide as the room to its right allows, and no wider
  };
  const Case cases[] = {
      // Right of it from 461 on: room for the columns.
      {"the main window at the screen's left edge", 0, false, true, false},
      {"the same, the record window resized by the user", 0, true, false, false},
      // As the main window first shows: 449 pixels to the right of it, where the
      // record window lies at its first showing, narrower than its columns.
      {"the main window centred", 456, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::open_settings()->clear();
    desk->clear_record();
    window = std::make_unique<TfomRecord>(*desk, sound, owner, TfomRecord::Host{});
    owner.setGeometry(c.owner_left, 218, 453, 307);
    window->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    if (c.user_sized) {
      window->resize(window->width() + 1, window->height() + 1);
      QApplication::processEvents();
    }
    const QPoint place = window->pos();
    const QSize size = window->size();
    for (int first = 1; first < 100000; first += 1000) {
      desk->check_set(first, 1000);
      window->entries_added();
    }
    QApplication::processEvents();
    ui::Table* table = window->tblRecord;
    ASSERT_EQ(cell(99999, 0), "100000");
    EXPECT_TRUE(table->verticalScrollBar()->isVisible());
    const QModelIndex duplicate = window->model().index(99999, RecordModel::kDuplicate);
    const bool shows_whole = table->viewport()->rect().contains(table->visualRect(duplicate)) &&
                             !table->horizontalScrollBar()->isVisible();
    EXPECT_EQ(shows_whole, c.every_column_shows);
    EXPECT_EQ(window->pos(), place);
    EXPECT_EQ(window->height(), size.height());
    if (c.every_column_shows) {
      EXPECT_GT(window->width(), size.width());
    }
    if (c.user_sized) {
      EXPECT_EQ(window->width(), size.width());
    }
    if (c.to_screen_edge) {
      EXPECT_EQ(window->frameGeometry().right(), 1365);
    } else {
      EXPECT_LE(window->frameGeometry().right(), 1365);
    }
    window->hide();
  }
}

// Ours: the window can be resized; the table takes the room, and the controls
// below it follow the bottom edge (記録を消去 the right one as well).
TEST_F(RecordWindow, ResizedTheTableTakesTheRoomAndTheControlsFollowTheEdges) {
  window->open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_LT(window->minimumWidth(), window->width());
  EXPECT_LT(window->minimumHeight(), window->height());
  // At first as wide as every column takes beside a vertical scroll bar.
  EXPECT_FALSE(window->tblRecord->horizontalScrollBar()->isVisible());
  const QRect table = window->tblRecord->geometry();
  const QRect save = window->btnSave->geometry();
  const QRect clear = window->btnClear->geometry();
  const QRect first = window->edtSetFirst->geometry();
  const QRect summary = window->lblSummary->geometry();
  window->resize(window->width() + 100, window->height() + 50);
  QApplication::processEvents();
  EXPECT_EQ(window->tblRecord->geometry(), table.adjusted(0, 0, 100, 50));
  EXPECT_EQ(window->btnSave->geometry(), save.translated(0, 50));
  EXPECT_EQ(window->btnClear->geometry(), clear.translated(100, 50));
  EXPECT_EQ(window->edtSetFirst->geometry(), first.translated(0, 50));
  EXPECT_EQ(window->lblSummary->geometry(), summary.adjusted(0, 0, 100, 0));
}

// Ours: it opens again where and as large as the user left it, in a later run
// as well (a window of its own reading the settings file).
TEST_F(RecordWindow, ReopensWhereAndAsLargeAsItWasLeft) {
  window->open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->setGeometry(60, 70, 520, 300);
  QApplication::processEvents();
  const QRect left = window->geometry();
  QTest::keyClick(window->tblRecord, Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());

  window = std::make_unique<TfomRecord>(*desk, sound, owner, TfomRecord::Host{});
  window->open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_EQ(window->geometry(), left);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Qt 6.4's JSON reader, reading the offscreen screens' file below, frees with
// free() a buffer it took with new (Qt's own, not ours), and this AddressSanitizer
// cannot suppress that one report: this program does without the check.
extern "C" const char* __asan_default_options() { return "alloc_dealloc_mismatch=0"; }
#endif

int main(int argc, char** argv) {
  // Offscreen, the screen is a laptop's 1366 x 768, where the window first opens
  // narrower than its layout, beside the main window.
  QTemporaryDir screens;
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen") {
    const QString config = screens.filePath("screens.json");
    std::ofstream(config.toStdString())
        << R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,)"
        << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
  }
  // Times in the table and the CSV are local: the tests' local time is UTC.
  setenv("TZ", "UTC", 1);
  tzset();
  // The window's place is kept in a settings file of this run's own.
  QTemporaryDir settings;
  setenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit().constData(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  ui::init_application(app);
  return RUN_ALL_TESTS();
}
