#include <QClipboard>
#include <QFontMetrics>
#include <QPushButton>
#include <QTest>

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/guard.h"
#include "platform/tests/window_fixture.h"
#include "runtime/cp932.h"
#include "runtime/errors.h"

namespace ui {
namespace {

using tavelorin::cp932;
using testing::BoxRecorder;
using testing::show_active;

// A form with two edits and a button, counting the edits' events.
class EditTest : public ::testing::Test {
 protected:
  EditTest() {
    a.set_text("12345");
    b.set_text("abc");
    set_bounds(&a, 10, 10, 100, 30);
    set_bounds(&b, 10, 50, 100, 30);
    set_bounds(&ok, 10, 90, 75, 25);
    ok.set_caption("OK");
    form.set_client_size(200, 130);
    form.set_tab_order({&a, &b, &ok});
    form.set_first_focus(&a);
    a.OnChange = [this] { changes.push_back(a.text()); };
    a.OnEnter = [this] { log += "+a"; };
    a.OnExit = [this] { log += "-a"; };
    b.OnEnter = [this] { log += "+b"; };
    b.OnExit = [this] { log += "-b"; };
    ok.OnClick = [this] { log += "ok"; };
  }

  bool all_selected(const Edit& edit) const {
    return edit.selectedText() == edit.QLineEdit::text() && !edit.QLineEdit::text().isEmpty();
  }

  Form form{"fomTest"};
  Edit a{&form, "edtA"};
  Edit b{&form, "edtB"};
  Button ok{&form, "btnOK"};
  std::vector<std::string> changes;
  std::string log;
};

TEST_F(EditTest, ASixDigitNumberFitsTheCardFieldInTheProportionalFace) {
  set_bounds(&a, 112, 48, 100, 35);
  for (const int pixels : {27, 12}) {
    set_font(&a, Font{kPGothic, pixels});
    // QLineEdit keeps two pixels free on either side of the text.
    EXPECT_LE(QFontMetrics(a.font()).horizontalAdvance(QStringLiteral("999999")),
              a.contentsRect().width() - 4);
  }
  set_font(&a, Font{kGothic, 27});  // the monospaced face needs no help
  EXPECT_EQ(a.font().letterSpacing(), 0.0);
}

TEST_F(EditTest, SettingTheSameTextKeepsTheSelectionAndRaisesNothing) {
  a.setSelection(1, 2);
  changes.clear();
  a.set_text("12345");
  EXPECT_EQ(a.selectionStart(), 1);
  EXPECT_EQ(a.selectedText(), "23");
  EXPECT_TRUE(changes.empty());
}

TEST_F(EditTest, ChangeIsRaisedInsideTheCallThatChangedTheText) {
  changes.clear();
  a.set_text("777");
  EXPECT_EQ(changes, std::vector<std::string>{"777"});
  show_active(form);
  form.focus(&a);
  changes.clear();
  QTest::keyClicks(&a, "98");
  EXPECT_EQ(changes, (std::vector<std::string>{"9", "98"}));
  // A character CP932 cannot hold reads as "?"; swapping it for another changes nothing.
  QTest::sendKeyEvent(QTest::Click, &a, Qt::Key_unknown, QString::fromUtf8("😀"), Qt::NoModifier);
  a.setSelection(2, 2);  // the emoji, typed over in one edit
  QTest::sendKeyEvent(QTest::Click, &a, Qt::Key_unknown, QString::fromUtf8("🎯"), Qt::NoModifier);
  EXPECT_EQ(a.QLineEdit::text(), QString::fromUtf8("98🎯"));
  EXPECT_EQ(changes, (std::vector<std::string>{"9", "98", "98?"}));
}

// Texts set in steps: every change is raised and reads its own text, Qt is given
// the last text only (one layout, one signal), and an error in a change event
// leaves the text of that step on the screen.
TEST_F(EditTest, TextsSetInStepsRaiseEveryChangeAndShowTheLast) {
  struct Case {
    std::initializer_list<std::string> steps;
    std::vector<std::string> changes;
    QString shown;
    int qt_changes;
  };
  const Case cases[] = {
      {{"", "54321"}, {"", "54321"}, "54321", 1},
      {{"", "12345"}, {"", "12345"}, "12345", 0},  // back to the text Qt shows
      {{"9", "9"}, {"9"}, "9", 1},                 // the last repeats the one before
      {{"12345"}, {}, "12345", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.toStdString());
    a.set_text("12345");
    int qt_changes = 0;
    const auto connection =
        QObject::connect(&a, &QLineEdit::textChanged, [&qt_changes] { ++qt_changes; });
    changes.clear();
    a.set_text_steps(c.steps);
    QObject::disconnect(connection);
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(a.QLineEdit::text(), c.shown);
    EXPECT_EQ(qt_changes, c.qt_changes);
  }

  BoxRecorder boxes;
  a.OnChange = [this] {
    if (a.text().empty()) throw tavelorin::ConversionError("''");
  };
  guard([this] { a.set_text_steps({"", "777"}); });
  EXPECT_EQ(a.text(), "");
  EXPECT_EQ(a.QLineEdit::text(), "");
  EXPECT_EQ(boxes.reports.size(), 1u);
}

TEST_F(EditTest, ReadsBackTheBytesItWasGivenUntilTheTextChanges) {
  const std::string forward = cp932("1あ");
  const std::string reversed(forward.rbegin(), forward.rend());  // not valid CP932
  a.set_text(reversed);
  EXPECT_EQ(a.text(), reversed);
  show_active(form);
  form.focus(&a);
  QTest::keyClick(&a, Qt::Key_End);
  QTest::keyClicks(&a, "2");
  EXPECT_EQ(a.text().back(), '2');
  EXPECT_NE(a.text().substr(0, reversed.size()), reversed);  // shown as replacement characters
  a.set_text(forward);
  EXPECT_EQ(a.QLineEdit::text(), QString::fromUtf8("1あ"));
  EXPECT_EQ(a.text(), forward);
}

TEST_F(EditTest, SelectsTheWholeTextWhenTheFocusComesByProgramOrKeyboard) {
  show_active(form);
  EXPECT_TRUE(QTest::qWaitFor([&] { return a.hasFocus(); }));
  EXPECT_TRUE(all_selected(a)) << "at the first show";

  form.focus(&b);
  EXPECT_TRUE(all_selected(b)) << "by the program";

  QTest::keyClick(&b, Qt::Key_Tab);
  QTest::keyClick(&ok, Qt::Key_Tab);
  ASSERT_TRUE(a.hasFocus());
  EXPECT_TRUE(all_selected(a)) << "by Tab";

  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 10));
  ASSERT_TRUE(b.hasFocus());
  EXPECT_FALSE(b.hasSelectedText()) << "by the mouse";
}

// Each entry starts a new edit, as a number checked and then replaced by the next
// one: Ctrl+Z goes back to the text the focus came in to and no further, so the
// history of the numbers before it is not kept (it grew with every card).
TEST_F(EditTest, UndoGoesBackNoFurtherThanTheTextTheFocusCameInTo) {
  show_active(form);
  for (const char* number : {"98", "7"}) {
    form.focus(&ok);
    form.focus(&a);
    QTest::keyClicks(&a, number);
  }
  changes.clear();
  for (int undo = 0; undo < 3; ++undo) QTest::keyClick(&a, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(a.text(), "98");
  EXPECT_EQ(changes, std::vector<std::string>{"98"});
  QTest::keyClick(&a, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(a.text(), "7") << "and redo comes back";
}

TEST_F(EditTest, DeactivatingTheWindowIsNoExitAndKeepsTheSelection) {
  show_active(form);
  form.focus(&a);
  a.setSelection(2, 1);
  log.clear();
  QWidget other;
  show_active(other);
  show_active(form);
  EXPECT_EQ(log, "");
  EXPECT_TRUE(a.hasFocus());
  EXPECT_EQ(a.selectedText(), "3");
}

TEST_F(EditTest, FocusMovesRaiseExitThenEnterOnce) {
  // Not shown: Qt sends no focus events, the form raises them.
  form.focus(&a);
  log.clear();
  form.focus(&b);
  EXPECT_EQ(log, "-a+b");
  EXPECT_TRUE(all_selected(b));
  EXPECT_FALSE(a.hasSelectedText()) << "a selection shows only where the focus is";

  show_active(form);  // Qt's own FocusIn for b must not enter it again
  form.focus(&a);
  QTest::keyClick(&a, Qt::Key_Tab);
  EXPECT_EQ(log, "-a+b-b+a-a+b");
}

// A field check as the dialog's: on a bad text it tells the user and takes the
// focus back.
class FieldCheckTest : public EditTest {
 protected:
  FieldCheckTest() {
    a.OnExit = [this] {
      log += "-a";
      if (a.text() != "good") {
        show_message("bad");
        form.focus(&a);
      }
    };
  }
  BoxRecorder boxes;
};

TEST_F(FieldCheckTest, AFailedCheckKeepsTheFocusAndDoesNotRunAgain) {
  show_active(form);
  form.focus(&a);
  log.clear();
  QTest::keyClick(&a, Qt::Key_Tab);
  EXPECT_EQ(boxes.messages, std::vector<std::string>{"bad"});
  EXPECT_TRUE(a.hasFocus());
  EXPECT_TRUE(all_selected(a));
  EXPECT_EQ(log.find("-b"), std::string::npos) << log;
  EXPECT_EQ(log.substr(0, 2), "-a");
}

TEST_F(FieldCheckTest, AFailedCheckRaisedByTheFormWhileTheWindowIsInactive) {
  form.focus(&a);  // not shown: the form raises the events itself
  log.clear();
  form.focus(&b);
  EXPECT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(form.focusWidget(), &a);
  EXPECT_TRUE(all_selected(a));
  EXPECT_EQ(log, "-a+a") << "b was never entered, so it is not left";
}

TEST_F(FieldCheckTest, ABoxThatTakesTheWindowsFocusStartsNoSecondCheck) {
  // As a real box does: another window becomes active and then gives it back.
  boxes.on_box = [this] {
    QWidget box;
    show_active(box);
    box.hide();
    show_active(form);
  };
  show_active(form);
  form.focus(&a);
  log.clear();
  QTest::keyClick(&a, Qt::Key_Tab);
  EXPECT_EQ(boxes.messages.size(), 1u);
  EXPECT_TRUE(a.hasFocus());
  EXPECT_EQ(log.find("-b"), std::string::npos) << log;
}

TEST_F(FieldCheckTest, TheClickThatMovedTheFocusOutOfAFailedFieldDoesNotAct) {
  show_active(form);
  form.focus(&a);
  log.clear();
  QTest::mouseClick(&ok, Qt::LeftButton);
  EXPECT_EQ(boxes.messages.size(), 1u);
  EXPECT_TRUE(a.hasFocus());
  EXPECT_EQ(log.find("ok"), std::string::npos) << log;
  EXPECT_FALSE(ok.isDown());

  // Once the field is right, the same click acts.
  a.set_text("good");
  QTest::mouseClick(&ok, Qt::LeftButton);
  EXPECT_NE(log.find("ok"), std::string::npos) << log;
  EXPECT_EQ(boxes.messages.size(), 1u);
}

TEST_F(FieldCheckTest, WithARealBoxTheClickDoesNotActEither) {
  set_message_box_handler(nullptr);
  testing::SeenBox seen;
  testing::answer_next_box(seen);
  show_active(form);
  form.focus(&a);
  log.clear();
  QTest::mouseClick(&ok, Qt::LeftButton);
  EXPECT_EQ(seen.text, "bad");
  EXPECT_EQ(log.find("ok"), std::string::npos) << log;
  EXPECT_TRUE(QTest::qWaitFor([&] { return a.hasFocus(); }));
}

// The limit counts CP932 bytes: a double-byte character takes two, ASCII and
// half-width katakana one.
struct LimitCase {
  const char* name;
  int limit;
  const char* before;  // UTF-8
  const char* typed;
  const char* pasted;
  const char* after;
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

// A copied spreadsheet cell ends in a line break; a long paste must not stall.
const std::string kLongPaste(30000, '7');

class ByteLimitTest : public EditTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ByteLimitTest, KeepsTheTextWithinTheLimit) {
  const LimitCase& c = GetParam();
  a.set_max_length(c.limit);
  a.set_text(cp932(c.before));
  show_active(form);
  form.focus(&a);
  QTest::keyClick(&a, Qt::Key_End);
  // One key per character, as an input method commits them.
  for (const QChar ch : QString::fromUtf8(c.typed)) {
    QTest::sendKeyEvent(QTest::Click, &a, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
  if (*c.pasted != '\0') {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
    QTest::keySequence(&a, QKeySequence::Paste);
  }
  EXPECT_EQ(a.QLineEdit::text(), QString::fromUtf8(c.after));
  EXPECT_EQ(a.text(), cp932(c.after));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ByteLimitTest,
    ::testing::Values(LimitCase{"FourthWideCharacterRefused", 6, "あいう", "え", "", "あいう"},
                      LimitCase{"DigitsUpToSix", 6, "", "1234567", "", "123456"},
                      LimitCase{"WideAfterFiveBytesRefused", 6, "12345", "あ", "", "12345"},
                      LimitCase{"HalfWidthKanaCountOne", 6, "", "ｱｲｳｴｵｶｷ", "", "ｱｲｳｴｵｶ"},
                      LimitCase{"PasteCutToFit", 6, "12", "", "あいう", "12あい"},
                      LimitCase{"PasteOfDigitsCut", 6, "", "", "1234567890", "123456"},
                      LimitCase{"NoLimit", 0, "", "12345678", "", "12345678"},
                      LimitCase{"PasteEndsAtItsLineBreak", 6, "", "", "12345\r\n", "12345"},
                      LimitCase{"LineBreakWithoutLimit", 0, "", "", "12\n34", "12"},
                      LimitCase{"LongPasteCut", 6, "1", "", kLongPaste.c_str(), "177777"},
                      LimitCase{"ProgramTextNotCut", 3, "12345", "", "", "12345"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ui
