/*
 * Checks what Qt's accessibility layer reports for the program's widgets: forms as windows or
 * dialogs named by their caption, message boxes as alerts, edits with a name and a description,
 * and announce() carried by a single hidden notification widget that leaves the focus alone. Each
 * test reads an object's interface through interface_of and finds the announcer among the
 * top-level widgets. The last test shows that a handler given to set_announce_handler takes the
 * texts in place of that widget.
 */
#include "platform/accessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QMessageBox>
#include <vector>

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/tests/window_fixture.h"
#include "runtime/cp932.h"

namespace ui {
namespace {

using tavelorin::cp932;

// Yields null for an object Qt has no interface for, so a test asserts non-null before reading
// role or text.
QAccessibleInterface* interface_of(QObject* object) {
  return QAccessible::queryAccessibleInterface(object);
}

// A form keeps the Window role unless set_window_role(WindowRole::Dialog) is called, and a caption
// given as CP932 bytes reads back as the UTF-8 text.
TEST(AccessibilityTest, FormsAreFramesOrDialogsNamedByTheirCaptionAndBoxesStayAlerts) {
  Form frame("fomMain");
  frame.set_caption("Tavelorin");
  Form dialog("fomNumber");
  dialog.set_caption(cp932("当選番号登録"));
  dialog.set_window_role(WindowRole::Dialog);
  QMessageBox box(QMessageBox::NoIcon, "Tavelorin", "text", QMessageBox::Ok);

  ASSERT_NE(interface_of(&frame), nullptr);
  EXPECT_EQ(interface_of(&frame)->role(), QAccessible::Window);
  EXPECT_EQ(interface_of(&frame)->text(QAccessible::Name), "Tavelorin");
  EXPECT_EQ(interface_of(&dialog)->role(), QAccessible::Dialog);
  EXPECT_EQ(interface_of(&dialog)->text(QAccessible::Name), QString::fromUtf8("当選番号登録"));
  EXPECT_EQ(interface_of(&box)->role(), QAccessible::AlertMessage);
}

TEST(AccessibilityTest, AnEditSaysItsNameThenItsDescription) {
  Form form("fomMain");
  Edit edit(&form, "edtNum");
  set_accessible_name(&edit, "くじの番号");
  set_description(&edit, "くじの番号を入力する欄");
  EXPECT_EQ(interface_of(&edit)->text(QAccessible::Name), QString::fromUtf8("くじの番号"));
  EXPECT_EQ(interface_of(&edit)->text(QAccessible::Description),
            QString::fromUtf8("くじの番号を入力する欄"));
}

// The widgets that carry announcements. (Offscreen, Qt has no accessibility bus
// and sends no events; that the show event reaches Orca is the end-to-end
// suite's part.)
std::vector<QWidget*> announcers() {
  std::vector<QWidget*> found;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    // The null check comes first because role() cannot be asked of a widget without an interface.
    if (interface_of(widget) != nullptr &&
        interface_of(widget)->role() == QAccessible::Notification) {
      found.push_back(widget);
    }
  }
  return found;
}

TEST(AnnounceTest, TheTextNamesOneHiddenNotificationAndTheFocusStays) {
  Form form("fomMain");
  Edit edit(&form, "edtNum");
  edit.set_text("123443");
  testing::show_active(form);
  form.focus(&edit);

  announce(cp932("１等 おしい 13番違い"));
  announce("");  // nothing to say: the last text stays
  // Still one announcer after two texts: a later announce reuses the widget instead of adding
  // another.
  ASSERT_EQ(announcers().size(), 1u);
  EXPECT_EQ(interface_of(announcers()[0])->text(QAccessible::Name),
            QString::fromUtf8("１等 おしい 13番違い"));
  announce(cp932("結果 すべて はずれ"));
  ASSERT_EQ(announcers().size(), 1u);
  QWidget* announcer = announcers()[0];
  EXPECT_EQ(interface_of(announcer)->text(QAccessible::Name),
            QString::fromUtf8("結果 すべて はずれ"));
  // The announcer stays hidden, and the three checks below show that focus, selection and active
  // window did not move.
  EXPECT_FALSE(announcer->isVisible());

  EXPECT_EQ(QApplication::focusWidget(), &edit);
  EXPECT_EQ(edit.selectedText(), "123443");
  EXPECT_EQ(QApplication::activeWindow(), &form);
}

TEST(AnnounceTest, TheSeamTakesTheTextInsteadOfTheScreenReader) {
  announce(cp932("すべて 0枚"));  // the screen reader's announcer exists from here on
  std::vector<std::string> texts;
  set_announce_handler([&texts](const std::string& text) { texts.push_back(text); });
  announce(cp932("結果 ４等 あたり"));
  set_announce_handler(nullptr);
  EXPECT_EQ(texts, std::vector<std::string>{cp932("結果 ４等 あたり")});
  // Still the text from before the handler was set.
  ASSERT_EQ(announcers().size(), 1u);
  EXPECT_EQ(interface_of(announcers()[0])->text(QAccessible::Name), QString::fromUtf8("すべて 0枚"))
      << "the screen reader heard nothing of it";
}

}  // namespace
}  // namespace ui
