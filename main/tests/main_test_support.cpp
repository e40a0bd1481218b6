/*
 * Provides the fixture helpers: writing number.dat, converting UTF-8 literals to CP932, and the
 * MainWindowTest lifecycle. SetUp moves the working directory into a fresh temporary directory, so
 * every file a test writes lands there and not in the real one. start then builds the dialog
 * before the main window, which is handed that dialog, and TearDown destroys them in the reverse
 * order before restoring the directory. The key helpers send to whichever widget holds the focus,
 * so they follow focus moves made by the window itself.
 */
#include "main/tests/main_test_support.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <fstream>

#include "platform/accessibility.h"
#include "platform/application.h"
#include "platform/form.h"
#include "platform/messages.h"
#include "runtime/cp932.h"

void write_numbers(const std::array<std::string, tavelorin::kWinningNumbers>& numbers) {
  tavelorin::SaveNumberFile(numbers);
}

void write_incomplete_numbers() {
  // Truncation replaces any earlier file, and binary mode keeps the "\r\n" endings byte for byte.
  std::ofstream file(tavelorin::kNumberFileName, std::ios::binary | std::ios::trunc);
  const std::array<std::string, tavelorin::kNumberFileLines> lines = {
      tavelorin::number_file_header(1),
      "123456",
      "999999",
      tavelorin::number_file_header(2),
      "",
      tavelorin::number_file_header(3),
      "3456",
      "0100",
      tavelorin::number_file_header(4),
      "07",
      "27",
      "43"};
  for (const std::string& line : lines) file << line << "\r\n";
}

std::string sj(std::string_view utf8) { return tavelorin::cp932(utf8); }

void MainWindowTest::SetUp() {
  ASSERT_TRUE(directory.isValid());
  previous_directory = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(directory.path()));
}

void MainWindowTest::TearDown() {
  // The main window goes first, while the dialog it was given still exists.
  form.reset();
  dialog.reset();
  QDir::setCurrent(previous_directory);
}

void MainWindowTest::start(tavelorin::Journal* journal) {
  dialog = std::make_unique<TfomNumber>();
  form = std::make_unique<TfomMain>(numbers, *dialog, sound);
  if (journal != nullptr) form->keep_record(*journal);
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

void MainWindowTest::type(const char* keys) { QTest::keyClicks(focused(), keys); }

void MainWindowTest::key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(focused(), key, modifiers);
}

QWidget* MainWindowTest::focused() const { return QApplication::focusWidget(); }

void MainWindowTest::expect_focus_in_edtNum_selected() const {
  EXPECT_EQ(focused(), form->edtNum);
  // Whole selection means the selected text equals the field's full text; an empty field also
  // passes.
  EXPECT_EQ(form->edtNum->selectedText(), form->edtNum->QLineEdit::text());
}

int main(int argc, char* argv[]) {
  // Offscreen only when unset, so a platform chosen in the environment still wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ui::init_application(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
