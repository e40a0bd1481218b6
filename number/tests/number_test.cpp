// Window tests of the registration dialog, headless: the real dialog driven by
// key and mouse events, with the message boxes replaced by recorders.
#include "number/number.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/testing/test_hooks.h"
#include "platform/tests/faces.h"
#include "runtime/cp932.h"

namespace {

namespace fs = std::filesystem;
using tavelorin::cp932;

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// number.dat of the given twelve lines (fewer make a short file), CR LF each.
std::string number_file(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

const std::vector<std::string> kSavedLines = {
    cp932("[1等]"), "123456", "234567",       cp932("[2等]"), "12345", cp932("[3等]"),
    "1234",         "2345",   cp932("[4等]"), "07",           "08",    "09"};

class NumberDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_directory_ = fs::current_path();
    directory_ = fs::temp_directory_path() /
                 ("tavelorin-number-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(directory_);
    fs::create_directories(directory_);
    fs::current_path(directory_);
    // The dialog's own tests show it modally for real: only its messages are recorded.
    ui::set_modal_handler(nullptr);
    start_over();
  }

  // A new dialog with nothing recorded and no number.dat, for one row of a table.
  void start_over() {
    dialog_ = std::make_unique<TfomNumber>();
    hooked_ = false;
    messages_.clear();
    errors_.clear();
    fs::remove(number_dat_);
  }

  void TearDown() override {
    dialog_.reset();
    fs::current_path(old_directory_);
    fs::remove_all(directory_);
  }

  // One showing of the dialog, as far as its activation (the loading step).
  void show_dialog() {
    const unsigned long activations_before = activations_;
    if (!hooked_) {
      hooked_ = true;
      dialog_->OnActivate = [this, load = dialog_->OnActivate] {
        ++activations_;
        load();
      };
    }
    dialog_->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return activations_ > activations_before; }, 2000))
        << "the dialog was not activated";
  }

  void hide_dialog() {
    dialog_->hide();
    QApplication::processEvents();
  }

  void press_tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }

  std::vector<std::string> field_texts() const {
    std::vector<std::string> texts;
    for (ui::Edit* edit : fields()) texts.push_back(edit->text());
    return texts;
  }

  std::vector<ui::Edit*> fields() const {
    TfomNumber& d = *dialog_;
    return {d.edt1_1, d.edt1_2, d.edt2, d.edt3_1, d.edt3_2, d.edt4_1, d.edt4_2, d.edt4_3};
  }

  ui::TestHooks hooks_;
  std::unique_ptr<TfomNumber> dialog_;
  std::vector<std::string>& messages_ = hooks_.messages;
  std::vector<std::string>& errors_ = hooks_.errors;
  const fs::path number_dat_ = "number.dat";

 private:
  fs::path old_directory_;
  fs::path directory_;
  bool hooked_ = false;
  unsigned long activations_ = 0;
};

}  // namespace

TEST_F(NumberDialogTest, MissingFileIsReportedAndTheDialogWaitsEmpty) {
  show_dialog();
  EXPECT_EQ(errors_, std::vector<std::string>{cp932("ﾌｧｲﾙが見つかりません.")});
  EXPECT_EQ(field_texts(), std::vector<std::string>(8, ""));
  EXPECT_EQ(QApplication::focusWidget(), dialog_->edt1_1);
  EXPECT_TRUE(messages_.empty());

  press_tab();
  EXPECT_EQ(messages_, std::vector<std::string>{cp932("6ケタの数字を入力してください")});
  EXPECT_EQ(QApplication::focusWidget(), dialog_->edt1_1);
  EXPECT_FALSE(fs::exists(number_dat_));
}

TEST_F(NumberDialogTest, LoadingPadsEachLineAsItIsAndChecksOnlyTheClassOneFields) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> shown;
    std::vector<std::string> messages;  // UTF-8
  };
  std::vector<std::string> abc_line5 = kSavedLines;
  abc_line5[4] = "abc";
  std::vector<std::string> short_line2 = kSavedLines;
  short_line2[1] = "12345";
  const Case cases[] = {
      {"complete file",
       kSavedLines,
       {"123456", "234567", " 12345", "  1234", "  2345", "    07", "    08", "    09"},
       {}},
      // Only the class-1 fields are checked while loading; edt2 complains later.
      {"line 5 no number",
       abc_line5,
       {"123456", "234567", "   abc", "  1234", "  2345", "    07", "    08", "    09"},
       {}},
      {"four lines",
       {kSavedLines.begin(), kSavedLines.begin() + 4},
       {"123456", "234567", "      ", "      ", "      ", "      ", "      ", "      "},
       {}},
      {"line 2 of five digits",
       short_line2,
       {"12345", "234567", " 12345", "  1234", "  2345", "    07", "    08", "    09"},
       {"6ケタの数字を入力してください"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start_over();
    write_bytes(number_dat_, number_file(c.lines));
    show_dialog();
    EXPECT_EQ(field_texts(), c.shown);
    std::vector<std::string> expected_messages;
    for (const std::string& m : c.messages) expected_messages.push_back(cp932(m));
    EXPECT_EQ(messages_, expected_messages);
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(QApplication::focusWidget(), dialog_->edt1_1);
  }
}

// Each row: a value typed into a field of a loaded dialog, then Tab.
TEST_F(NumberDialogTest, FieldCheckOnLeavingTheField) {
  struct Case {
    ui::Edit* TfomNumber::*field;
    const char* typed;
    const char* shown;    // the field's text afterwards
    const char* message;  // UTF-8; nullptr: the check passes and the focus moves on
  };
  const char* const five = "5ケタの数字を入力してください";
  const char* const six = "6ケタの数字を入力してください";
  const char* const two = "2ケタの数字を入力してください";
  const Case cases[] = {
      {&TfomNumber::edt2, "1234", "1234", five},
      {&TfomNumber::edt2, "123456", "123456", five},
      {&TfomNumber::edt2, "12345", " 12345", nullptr},
      {&TfomNumber::edt3_1, "1234", "  1234", nullptr},
      {&TfomNumber::edt4_1, "07", "    07", nullptr},
      {&TfomNumber::edt4_1, " 7", "7", two},
      {&TfomNumber::edt4_3, "7 ", "7", two},
      {&TfomNumber::edt1_1, "12a456", "12a456", six},
      {&TfomNumber::edt1_1, "-12345", "-12345", nullptr},
      {&TfomNumber::edt4_1, "-1", "    -1", nullptr},
      // Whatever the integer conversion takes passes at the right length.
      {&TfomNumber::edt3_2, "$FfF", "  $FfF", nullptr},
      {&TfomNumber::edt1_2, "9999999999", "9999999999", six},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    start_over();
    write_bytes(number_dat_, number_file(kSavedLines));
    show_dialog();
    ui::Edit* field = (*dialog_).*c.field;
    dialog_->focus(field);
    QTest::keyClicks(field, c.typed);  // replaces the selected loaded value
    press_tab();
    EXPECT_EQ(field->text(), c.shown);
    if (c.message) {
      EXPECT_EQ(messages_, std::vector<std::string>{cp932(c.message)});
      EXPECT_EQ(QApplication::focusWidget(), field);
    } else {
      EXPECT_TRUE(messages_.empty());
      EXPECT_NE(QApplication::focusWidget(), field);
    }
  }
}

// The dialog has no accelerator: Alt with any character key changes no field,
// checks nothing and moves no focus.
TEST_F(NumberDialogTest, AltKeysTypeNothing) {
  write_bytes(number_dat_, number_file(kSavedLines));
  show_dialog();
  const std::vector<std::string> loaded = field_texts();
  for (ui::Edit* field : fields()) {
    SCOPED_TRACE(field->objectName().toStdString());
    dialog_->focus(field);
    QTest::keyClick(field, Qt::Key_End);
    for (const Qt::Key key : {Qt::Key_1, Qt::Key_A, Qt::Key_O, Qt::Key_C, Qt::Key_Minus}) {
      QTest::keyClick(field, key, Qt::AltModifier);
    }
    EXPECT_EQ(QApplication::focusWidget(), field);
  }
  EXPECT_EQ(field_texts(), loaded);
  EXPECT_TRUE(messages_.empty());
  EXPECT_NE(dialog_->modal_result(), ui::kResultCancel);
  EXPECT_NE(dialog_->modal_result(), ui::kResultOk);
}

TEST_F(NumberDialogTest, TabGoesThroughTheFieldsThenTheButtons) {
  write_bytes(number_dat_, number_file(kSavedLines));
  show_dialog();
  TfomNumber& d = *dialog_;
  const std::vector<QWidget*> order = {d.edt1_2, d.edt2,   d.edt3_1, d.edt3_2,    d.edt4_1,
                                       d.edt4_2, d.edt4_3, d.btnOK,  d.btnCansel, d.edt1_1};
  for (QWidget* next : order) {
    press_tab();
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(NumberDialogTest, OkSavesTheFieldsWithoutTheirPaddingAndCloses) {
  write_bytes(number_dat_, number_file(kSavedLines));
  show_dialog();
  const std::vector<std::string> typed = {"654321", "543210", "54321", " 4321 ",
                                          "3210",   "01",     "",      "99"};
  for (std::size_t i = 0; i < typed.size(); ++i) fields()[i]->set_text(typed[i]);
  QTest::mouseClick(dialog_->btnOK, Qt::LeftButton);

  EXPECT_EQ(read_bytes(number_dat_),
            number_file({cp932("[1等]"), "654321", "543210", cp932("[2等]"), "54321",
                         cp932("[3等]"), "4321", "3210", cp932("[4等]"), "01", "", "99"}));
  EXPECT_EQ(dialog_->modal_result(), ui::kResultOk);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(NumberDialogTest, OkWithAFailingFieldNeitherSavesNorCloses) {
  write_bytes(number_dat_, number_file(kSavedLines));
  show_dialog();
  const std::string before = read_bytes(number_dat_);
  dialog_->focus(dialog_->edt2);
  QTest::keyClicks(dialog_->edt2, "1234");

  // The press that moves the focus out of edt2 must not click OK afterwards.
  QTest::mouseClick(dialog_->btnOK, Qt::LeftButton);
  EXPECT_EQ(messages_, std::vector<std::string>{cp932("5ケタの数字を入力してください")});
  EXPECT_EQ(QApplication::focusWidget(), dialog_->edt2);
  EXPECT_EQ(read_bytes(number_dat_), before);
  EXPECT_NE(dialog_->modal_result(), ui::kResultOk);

  // Corrected, the next click saves: only the one press was swallowed.
  QTest::keyClick(dialog_->edt2, Qt::Key_End);
  QTest::keyClicks(dialog_->edt2, "9");
  QTest::mouseClick(dialog_->btnOK, Qt::LeftButton);
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_EQ(dialog_->modal_result(), ui::kResultOk);
  std::vector<std::string> saved = kSavedLines;
  saved[4] = "12349";
  EXPECT_EQ(read_bytes(number_dat_), number_file(saved));
}

TEST_F(NumberDialogTest, AFailedSaveIsReportedAndTheDialogStaysOpen) {
  write_bytes(number_dat_, number_file(kSavedLines));
  show_dialog();
  // A directory in its place: number.dat cannot be written.
  fs::remove(number_dat_);
  fs::create_directory(number_dat_);
  QTest::mouseClick(dialog_->btnOK, Qt::LeftButton);
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_NE(dialog_->modal_result(), ui::kResultOk);
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_EQ(dialog_->edt2->text(), " 12345");
}

TEST_F(NumberDialogTest, CancelWritesNothingAndTheNextShowingReloads) {
  std::vector<std::string> lines = kSavedLines;
  lines[4] = "12345 ";  // a stray blank the dialog must not rewrite
  write_bytes(number_dat_, number_file(lines));
  const std::string before = read_bytes(number_dat_);
  show_dialog();
  dialog_->focus(dialog_->edt2);
  QTest::keyClicks(dialog_->edt2, "99999");
  press_tab();
  ASSERT_EQ(dialog_->edt2->text(), " 99999");

  QTest::mouseClick(dialog_->btnCansel, Qt::LeftButton);
  EXPECT_EQ(dialog_->modal_result(), ui::kResultCancel);
  EXPECT_EQ(read_bytes(number_dat_), before);

  hide_dialog();
  show_dialog();
  EXPECT_EQ(dialog_->edt2->text(), "12345 ");
  // Offscreen, a window shown again is not activated: ask the dialog itself.
  EXPECT_EQ(dialog_->focusWidget(), dialog_->edt1_1);
}

// The dialog as docs/window-layouts.md gives it, typed here on its own so that a
// number copied wrongly into the dialog's table shows.
TEST_F(NumberDialogTest, LayoutAsTheTableGivesIt) {
  struct Row {
    const char* name;
    QRect bounds;
    const char* text;  // UTF-8
    const char* face;  // UTF-8
    int pixel_height;
  };
  const char* const pgothic = "ＭＳ Ｐゴシック";
  const char* const gothic = "ＭＳ ゴシック";
  const Row rows[] = {
      {"lbl1tou", {16, 16, 41, 27}, "1等", pgothic, 27},
      {"lbl2tou", {16, 54, 41, 27}, "2等", pgothic, 27},
      {"lbl3tou", {16, 92, 41, 27}, "3等", pgothic, 27},
      {"lbl4tou", {16, 130, 41, 27}, "4等", pgothic, 27},
      {"edt1_1", {72, 14, 100, 35}, "", gothic, 27},
      {"edt1_2", {185, 14, 100, 35}, "", gothic, 27},
      {"edt2", {72, 52, 100, 35}, "", gothic, 27},
      {"edt3_1", {72, 90, 100, 35}, "", gothic, 27},
      {"edt3_2", {185, 90, 100, 35}, "", gothic, 27},
      {"edt4_1", {72, 128, 100, 35}, "", gothic, 27},
      {"edt4_2", {185, 128, 100, 35}, "", gothic, 27},
      {"edt4_3", {296, 128, 100, 35}, "", gothic, 27},
      {"btnOK", {232, 176, 75, 25}, "OK", pgothic, 12},
      {"btnCansel", {320, 176, 75, 25}, "キャンセル", pgothic, 12},
  };
  EXPECT_EQ(dialog_->windowTitle(), QString::fromUtf8("当選番号登録"));
  // Outer bounds 249, 240, 417 x 241 with a classic frame (4-pixel border, 19-pixel caption).
  EXPECT_EQ(dialog_->pos(), QPoint(249, 240));
  EXPECT_EQ(dialog_->size(), QSize(417 - 2 * 4, 241 - 2 * 4 - 19));
  EXPECT_EQ(ui::testing::drawn_face(*dialog_), ui::testing::drawn_face(pgothic));
  EXPECT_EQ(dialog_->font().pixelSize(), 12);
  QSet<QString> descriptions;  // a screen reader tells the components apart by them
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto* control = dialog_->findChild<QWidget*>(row.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), row.bounds);
    QString text;
    if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) text = edit->text();
    if (auto* button = qobject_cast<QPushButton*>(control)) text = button->text();
    EXPECT_EQ(text, QString::fromUtf8(row.text));
    EXPECT_EQ(ui::testing::drawn_face(*control), ui::testing::drawn_face(row.face));
    EXPECT_EQ(control->font().pixelSize(), row.pixel_height);
    // Labels and fields in black, the buttons in the window's text colour.
    if (auto* label = qobject_cast<ui::Label*>(control)) {
      EXPECT_EQ(label->font_colour(), ui::Colour::from_rgb(0x000000));
    } else if (qobject_cast<QLineEdit*>(control) != nullptr) {
      EXPECT_EQ(control->palette().color(QPalette::Text), QColor(0, 0, 0));
    } else {
      EXPECT_EQ(control->palette().color(QPalette::ButtonText),
                QApplication::palette().color(QPalette::ButtonText));
    }
    EXPECT_FALSE(control->accessibleDescription().isEmpty());
    descriptions.insert(control->accessibleDescription());
  }
  EXPECT_EQ(descriptions.size(), std::size(rows));
}

// The caller sees 1 only after OK; Cancel and the title-bar close give 2.
TEST_F(NumberDialogTest, ModalShowingEndsWithTheButtonsResult) {
  struct Case {
    const char* what;
    std::function<void(TfomNumber&)> act;
    int result;
  };
  const Case cases[] = {
      {"OK", [](TfomNumber& d) { QTest::mouseClick(d.btnOK, Qt::LeftButton); }, ui::kResultOk},
      {"Cancel", [](TfomNumber& d) { QTest::mouseClick(d.btnCansel, Qt::LeftButton); },
       ui::kResultCancel},
      {"close button", [](TfomNumber& d) { d.close(); }, ui::kResultCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start_over();
    write_bytes(number_dat_, number_file(kSavedLines));
    TfomNumber& d = *dialog_;
    d.OnActivate = [&d, &c, load = d.OnActivate] {
      load();
      QTimer::singleShot(0, &d, [&d, &c] { c.act(d); });
    };
    QTimer::singleShot(5000, &d, [&d] {  // never hang the suite
      ADD_FAILURE() << "the showing did not end";
      d.hide();
    });
    EXPECT_EQ(d.show_modal(), c.result);
    EXPECT_FALSE(d.isVisible());
  }
}

// A failing field cannot hold the dialog: Cancel's press runs the field's check,
// which reports as always, and then ends the showing with 2 without writing. OK
// stays blocked by the same field (OkWithAFailingFieldNeitherSavesNorCloses).
TEST_F(NumberDialogTest, CancelFromAFailingFieldStillCancels) {
  write_bytes(number_dat_, number_file(kSavedLines));
  const std::string before = read_bytes(number_dat_);
  TfomNumber& d = *dialog_;
  d.OnActivate = [&d, load = d.OnActivate] {
    load();
    QTimer::singleShot(0, &d, [&d] {
      d.focus(d.edt1_1);
      QTest::keyClicks(d.edt1_1, "12");
      QTest::mouseClick(d.btnCansel, Qt::LeftButton);
    });
  };
  QTimer::singleShot(5000, &d, [&d] {  // never hang the suite
    ADD_FAILURE() << "the showing did not end";
    d.hide();
  });
  EXPECT_EQ(d.show_modal(), ui::kResultCancel);
  EXPECT_EQ(messages_, std::vector<std::string>{cp932("6ケタの数字を入力してください")});
  EXPECT_EQ(d.edt1_1->text(), "12");
  EXPECT_EQ(read_bytes(number_dat_), before);
}

// Cancel that acts after a failed check leaves the focus back in the bad field; the
// next showing must still start as after any close by button: only edt1_2's
// check runs while loading. One row per field, that field's line one digit short:
// the class-1 fields fail already while loading, the others when the user leaves
// them for Cancel.
TEST_F(NumberDialogTest, CancelAfterAFailedCheckLeavesTheNextShowingAsAnyClose) {
  struct Case {
    const char* field;
    int line;  // of number.dat, from 1
    const char* bad;
    const char* message;
  };
  const Case cases[] = {
      {"edt1_1", 2, "12345", "6ケタの数字を入力してください"},
      {"edt1_2", 3, "23456", "6ケタの数字を入力してください"},
      {"edt2", 5, "1234", "5ケタの数字を入力してください"},
      {"edt3_1", 7, "123", "4ケタの数字を入力してください"},
      {"edt3_2", 8, "234", "4ケタの数字を入力してください"},
      {"edt4_1", 10, "7", "2ケタの数字を入力してください"},
      {"edt4_2", 11, "8", "2ケタの数字を入力してください"},
      {"edt4_3", 12, "9", "2ケタの数字を入力してください"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    start_over();
    std::vector<std::string> lines = kSavedLines;
    lines[static_cast<std::size_t>(c.line - 1)] = c.bad;
    write_bytes(number_dat_, number_file(lines));
    const std::string before = read_bytes(number_dat_);
    const std::string message = cp932(c.message);
    const bool class_one = c.line <= 3;
    TfomNumber& d = *dialog_;
    ui::Edit* bad = d.findChild<ui::Edit*>(c.field);
    ASSERT_NE(bad, nullptr);
    std::vector<std::string> checked;  // the fields whose check ran, in order
    for (ui::Edit* field : fields()) {
      field->OnExit = [&checked, field, check = field->OnExit] {
        checked.push_back(field->objectName().toStdString());
        check();
      };
    }
    const auto load = d.OnActivate;
    auto showing = [&](std::function<void()> act) {
      d.OnActivate = [&d, load, act] {
        load();
        QTimer::singleShot(0, &d, act);
      };
      QTimer::singleShot(5000, &d, [&d] {  // never hang the suite
        ADD_FAILURE() << "the showing did not end";
        d.hide();
      });
      return d.show_modal();
    };

    EXPECT_EQ(showing([&] {
                if (!class_one) QTest::mouseClick(bad, Qt::LeftButton);
                QTest::mouseClick(d.btnCansel, Qt::LeftButton);
              }),
              ui::kResultCancel);
    // A class-1 field reported while loading and again as Cancel left it.
    EXPECT_EQ(messages_, std::vector<std::string>(class_one ? 2 : 1, message));
    EXPECT_EQ(read_bytes(number_dat_), before);

    // A window system can deliver the activation that the message box's return asked
    // for after the dialog has gone: Qt then moves the hidden dialog's focus off the
    // hidden Cancel into its first field.
    QApplication::setActiveWindow(&d);
    QApplication::setActiveWindow(nullptr);
    messages_.clear();
    checked.clear();
    // What the loading did, as the dialog waits after it.
    std::vector<std::string> checked_loading;
    std::vector<std::string> messages_loading;
    QWidget* waiting_in = nullptr;
    EXPECT_EQ(showing([&] {
                checked_loading = checked;
                messages_loading = messages_;
                waiting_in = d.focusWidget();
                QTest::mouseClick(d.btnCansel, Qt::LeftButton);
              }),
              ui::kResultCancel);
    EXPECT_EQ(checked_loading, std::vector<std::string>{"edt1_2"});
    // edt1_2's own check runs on its reloaded, still bad line; no other field reports.
    EXPECT_EQ(messages_loading, std::vector<std::string>(c.line == 3 ? 1 : 0, message));
    EXPECT_EQ(waiting_in, c.line == 3 ? d.edt1_2 : d.edt1_1);
    EXPECT_EQ(read_bytes(number_dat_), before);
  }
}

int main(int argc, char** argv) {
  // Test discovery runs this without the tests' environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ui::init_application(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
