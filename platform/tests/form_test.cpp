#include "platform/form.h"

#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <stdexcept>

#include "platform/controls.h"
#include "platform/tests/window_fixture.h"
#include "runtime/cp932.h"

namespace ui {
namespace {

using testing::BoxRecorder;
using testing::show_active;

// The main window's pattern: an edit, a default button, a button that is a tab
// stop and one that is not.
class FormTest : public ::testing::Test {
 protected:
  FormTest() {
    form.set_caption("Tavelorin");
    form.set_client_size(445, 284);
    form.set_fixed_border();
    form.set_centred_at_first_show(true);
    set_bounds(&edit, 112, 48, 100, 35);
    set_bounds(&go, 296, 80, 75, 25);
    set_bounds(&other, 360, 16, 75, 25);
    set_bounds(&minus, 32, 232, 17, 17);
    edit.set_text("123");
    go.set_caption(tavelorin::cp932("実行(&G)"));
    other.set_caption("Other");
    minus.set_caption("-1");
    set_tab_stop(&minus, false);
    form.set_tab_order({&edit, &go, &minus, &other});
    form.set_default_button(&go);
    for (Button* button : {&go, &other, &minus}) {
      button->OnClick = [this, button] { clicks.push_back(button->objectName().toStdString()); };
    }
  }

  Form form{"fomMain"};
  Edit edit{&form, "edtNum"};
  Button go{&form, "btnGo"};
  Button other{&form, "btnOther"};
  Button minus{&form, "btnMinus"};
  std::vector<std::string> clicks;
};

TEST_F(FormTest, EnterPressesTheDefaultButtonOrTheFocusedOneAndEscapeDoesNotClose) {
  show_active(form);
  form.focus(&edit);
  QTest::keyClick(&edit, Qt::Key_Return);
  QTest::keyClick(&edit, Qt::Key_Enter, Qt::KeypadModifier);
  form.focus(&other);
  QTest::keyClick(&other, Qt::Key_Return);
  QTest::keyClick(&other, Qt::Key_Escape);
  EXPECT_EQ(clicks, (std::vector<std::string>{"btnGo", "btnGo", "btnOther"}));
  EXPECT_TRUE(form.isVisible());

  clicks.clear();
  form.focus(&edit);
  go.setEnabled(false);
  QTest::keyClick(&edit, Qt::Key_Return);
  go.setEnabled(true);
  go.hide();
  QTest::keyClick(&edit, Qt::Key_Return);
  EXPECT_TRUE(clicks.empty());
}

// Ours: a form may give Escape an action, and a field a default button of its own.
TEST_F(FormTest, EscapeRunsTheFormsActionAndAFieldMayHaveItsOwnDefaultButton) {
  int escapes = 0;
  form.set_escape_action([&] { ++escapes; });
  show_active(form);
  form.focus(&edit);
  QTest::keyClick(&edit, Qt::Key_Escape);
  QTest::keyClick(&edit, Qt::Key_Escape, Qt::ShiftModifier);
  QTest::keyClick(&edit, Qt::Key_Escape, Qt::ControlModifier);
  EXPECT_EQ(escapes, 1);
  EXPECT_TRUE(form.isVisible());

  form.set_default_button(&edit, &other);
  QTest::keyClick(&edit, Qt::Key_Return);
  form.focus(&go);
  QTest::keyClick(&go, Qt::Key_Return);  // the focused button still goes first
  form.set_default_button(&edit, nullptr);
  form.focus(&edit);
  QTest::keyClick(&edit, Qt::Key_Return);  // a field without one: nothing
  EXPECT_EQ(clicks, (std::vector<std::string>{"btnOther", "btnGo"}));

  // An error of the action is reported, not thrown through Qt.
  BoxRecorder boxes;
  form.set_escape_action([] { throw std::runtime_error("escape failed"); });
  QTest::keyClick(&edit, Qt::Key_Escape);
  EXPECT_EQ(boxes.reports.size(), 1u);
}

// Alt with a key, typed into the edit. Only an accelerator of a visible, enabled
// button by its caption of the moment acts, at once, and the focus stays put;
// nothing else of Alt types or raises a change.
TEST_F(FormTest, AltWithAKey) {
  struct Case {
    const char* what;
    std::function<void()> before;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::vector<std::string> clicks;
  };
  const Case cases[] = {
      {"accelerator", [] {}, Qt::Key_G, Qt::AltModifier, {"btnGo"}},
      {"accelerator with Shift", [] {}, Qt::Key_G, Qt::AltModifier | Qt::ShiftModifier, {"btnGo"}},
      {"letter of no caption", [] {}, Qt::Key_C, Qt::AltModifier, {}},
      {"digit", [] {}, Qt::Key_5, Qt::AltModifier, {}},
      {"punctuation", [] {}, Qt::Key_Minus, Qt::AltModifier, {}},
      {"space", [] {}, Qt::Key_Space, Qt::AltModifier, {}},
      {"hidden button", [this] { go.hide(); }, Qt::Key_G, Qt::AltModifier, {}},
      {"disabled button", [this] { go.setEnabled(false); }, Qt::Key_G, Qt::AltModifier, {}},
      {"new caption's letter",
       [this] { go.set_caption(tavelorin::cp932("クリア(&C)")); },
       Qt::Key_C,
       Qt::AltModifier,
       {"btnGo"}},
      {"old caption's letter",
       [this] { go.set_caption(tavelorin::cp932("クリア(&C)")); },
       Qt::Key_G,
       Qt::AltModifier,
       {}},
      {"digit accelerator",
       [this] { other.set_caption("Level &5"); },
       Qt::Key_5,
       Qt::AltModifier,
       {"btnOther"}},
      {"button without a tab stop",
       [this] { minus.set_caption("&Reset"); },
       Qt::Key_R,
       Qt::AltModifier,
       {"btnMinus"}},
  };
  int changes = 0;
  edit.OnChange = [&] { ++changes; };
  show_active(form);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    go.show();
    go.setEnabled(true);
    go.set_caption(tavelorin::cp932("実行(&G)"));
    other.set_caption("Other");
    minus.set_caption("-1");
    form.focus(&edit);
    QTest::keyClick(&edit, Qt::Key_End);
    clicks.clear();
    changes = 0;
    c.before();
    QTest::keyClick(&edit, c.key, c.modifiers);
    EXPECT_EQ(clicks, c.clicks);  // already: no waiting for an animated click
    EXPECT_EQ(edit.text(), "123");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(QApplication::focusWidget(), &edit);
  }
  // Keys without Alt, and Alt with keys that type nothing, keep their meaning.
  clicks.clear();
  QTest::keyClick(&edit, Qt::Key_4);
  QTest::keyClick(&edit, Qt::Key_Left, Qt::AltModifier);
  QTest::keyClick(&edit, Qt::Key_G);
  EXPECT_EQ(edit.text(), "1234g");
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(FormTest, TabFollowsTheOrderAndSkipsControlsWithoutATabStop) {
  show_active(form);
  form.focus(&edit);
  std::vector<QWidget*> visited;
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(visited, (std::vector<QWidget*>{&go, &other, &edit, &go}));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), &edit);
  QTest::mouseClick(&minus, Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), &minus) << "a click still focuses it";
}

TEST_F(FormTest, FixedBorderWithoutMaximiseCentredAtTheFirstShow) {
  const auto flags = form.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form.minimumSize(), QSize(445, 284));
  EXPECT_EQ(form.maximumSize(), QSize(445, 284));
  form.show();
  const QPoint screen_centre = form.screen()->availableGeometry().center();
  // Within the frame the window system adds around it.
  EXPECT_LE((form.frameGeometry().center() - screen_centre).manhattanLength(), 4);
  form.hide();
  form.move(10, 10);
  form.show();
  EXPECT_EQ(form.pos(), QPoint(10, 10)) << "centred at the first show only";
}

TEST_F(FormTest, ShowAndActivateOncePerShowingWhateverTheWindowSystemSends) {
  std::string log;
  form.OnShow = [&] {
    log += "show";
    EXPECT_FALSE(form.windowHandle()->isVisible()) << "before the window appears";
  };
  form.OnActivate = [&] {
    log += "+activate";
    EXPECT_TRUE(edit.hasFocus() || form.focusWidget() == &edit);
    EXPECT_EQ(edit.selectedText(), "123");
  };
  form.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return log == "show+activate"; })) << log;

  QWidget other_window;  // a message box or another program, and back
  show_active(other_window);
  show_active(form);
  form.showMinimized();
  form.showNormal();
  QTest::qWait(20);
  EXPECT_EQ(log, "show+activate");

  form.hide();
  form.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return log == "show+activateshow+activate"; })) << log;
}

// The registration dialog's pattern, shown modally over a main window.
class ModalTest : public FormTest {
 protected:
  ModalTest() {
    dialog.set_caption("dialog");
    dialog.set_outer_bounds(249, 240, 417, 241);
    set_bounds(&field, 72, 14, 100, 35);
    set_bounds(&ok, 232, 176, 75, 25);
    dialog.set_first_focus(&field);
    ok.OnClick = [this] { dialog.set_modal_result(kResultOk); };
  }

  // Runs `action` once the dialog's loop runs.
  void when_shown(std::function<void()> action) {
    QTimer::singleShot(0, [this, action] {
      // Once it is up, active and activated.
      if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; })) return;
      // Behind what the showing has queued, its activation among it.
      QMetaObject::invokeMethod(qApp, action, Qt::QueuedConnection);
    });
  }

  Form dialog{"fomNumber"};
  Edit field{&dialog, "edt1_1"};
  Button ok{&dialog, "btnOK"};
};

TEST_F(ModalTest, ResultOfTheButtonOrTheTitleBarsClose) {
  show_active(form);
  form.focus(&edit);
  int activations = 0;
  dialog.OnActivate = [&] { ++activations; };

  when_shown([this] { QTest::mouseClick(&ok, Qt::LeftButton); });
  EXPECT_EQ(dialog.show_modal(), kResultOk);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(QApplication::activeWindow(), &form) << "the window behind is active again";
  EXPECT_EQ(QApplication::focusWidget(), &edit);

  bool focus_kept = false;
  when_shown([&] {
    focus_kept = QApplication::focusWidget() == &ok;  // the control that last had it
    dialog.close();
  });
  EXPECT_EQ(dialog.show_modal(), kResultCancel);
  EXPECT_TRUE(focus_kept);
  EXPECT_EQ(activations, 2);
}

TEST_F(ModalTest, TheOtherWindowsTakeNoInputMeanwhile) {
  show_active(form);
  form.focus(&edit);
  bool blocked = false;
  when_shown([&] {
    // Through the window system, where modality applies.
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, go.geometry().center());
    QTest::keyClick(form.windowHandle(), Qt::Key_Return);
    blocked = clicks.empty() && field.hasFocus();
    dialog.set_modal_result(kResultOk);
  });
  dialog.show_modal();
  EXPECT_TRUE(blocked);
}

TEST_F(ModalTest, TheSeamReplacesTheShowing) {
  std::vector<std::string> shown;
  set_modal_handler([&](Form& form) {
    shown.push_back(form.objectName().toStdString());
    return kResultCancel;
  });
  const int result = dialog.show_modal();
  set_modal_handler(nullptr);
  EXPECT_EQ(result, kResultCancel);
  EXPECT_EQ(dialog.modal_result(), kResultCancel);
  EXPECT_EQ(shown, std::vector<std::string>{"fomNumber"});
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ModalTest, OuterBoundsOfAClassicFrame) {
  EXPECT_EQ(dialog.pos(), QPoint(249, 240));
  EXPECT_EQ(dialog.size(), QSize(417 - 8, 241 - 27));
}

// A window keeps its place where it fits its screen; where it would reach past the
// available area, it moves just enough to lie inside, frame included.
TEST_F(ModalTest, AWindowLiesWithinItsScreen) {
  const QRect area = dialog.screen()->availableGeometry();
  struct Case {
    const char* what;
    QPoint place;     // outer top-left, screen coordinates
    QPoint expected;  // where the frame's top-left ends up; (-1, -1): right and bottom edges
  };
  const Case cases[] = {
      {"inside", {249, 240}, {249, 240}},
      {"past the right and bottom", {area.right() - 100, area.bottom() - 100}, {-1, -1}},
      {"past the left and top", {area.left() - 50, area.top() - 30}, area.topLeft()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialog.set_outer_bounds(c.place.x(), c.place.y(), 417, 241);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QApplication::processEvents();  // the check after the window has appeared
    const QRect outer = dialog.frameGeometry();
    EXPECT_TRUE(area.contains(outer)) << outer.x() << "," << outer.y();
    if (c.expected == QPoint(-1, -1)) {
      EXPECT_EQ(outer.right(), area.right());
      EXPECT_EQ(outer.bottom(), area.bottom());
    } else {
      EXPECT_EQ(outer.topLeft(), c.expected);
    }
    dialog.hide();
  }
  // A main window centred on the screen stays centred.
  show_active(form);
  EXPECT_LE((form.frameGeometry().center() - area.center()).manhattanLength(), 4);
}

}  // namespace
}  // namespace ui
