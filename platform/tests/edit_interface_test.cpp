#include "platform/edit_interface.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/form.h"
#include "runtime/cp932.h"

namespace ui {
namespace {

using tavelorin::cp932;

// What a screen reader reaches of an edit: the interfaces Qt's bridge asks for.
class EditInterfaceTest : public ::testing::Test {
 public:
  EditInterfaceTest() {
    edit.OnChange = [this] { changes.push_back(edit.text()); };
  }

  QAccessibleInterface* face() { return QAccessible::queryAccessibleInterface(&edit); }
  QAccessibleTextInterface* text() { return face()->textInterface(); }
  QAccessibleEditableTextInterface* editable() { return face()->editableTextInterface(); }

  Form form{"fomNumber"};
  Edit edit{&form, "edt1_1"};
  std::vector<std::string> changes;
};

// Orca speaks a selection by the attribute runs that cover it: each must be the
// whole text, from any offset in it.
TEST_F(EditInterfaceTest, OneAttributeRunCoversTheWholeText) {
  for (const char* shown : {"654321", "12345", "07", "000007", "0", ""}) {
    SCOPED_TRACE(shown);
    edit.set_text(shown);
    const int length = static_cast<int>(std::string(shown).size());
    ASSERT_NE(text(), nullptr);
    EXPECT_EQ(text()->characterCount(), length);
    for (const int offset : {0, length / 2, length}) {
      int start = -1;
      int end = -1;
      text()->attributes(offset, &start, &end);
      EXPECT_EQ(start, 0) << "offset " << offset;
      EXPECT_EQ(end, length) << "offset " << offset;
    }
  }
}

TEST_F(EditInterfaceTest, TextSelectionAndCaretAreTheEdits) {
  edit.set_text("654321");
  edit.selectAll();
  EXPECT_EQ(face()->role(), QAccessible::EditableText);
  EXPECT_EQ(face()->text(QAccessible::Value), "654321");
  EXPECT_EQ(text()->text(0, 6), "654321");
  EXPECT_EQ(text()->selectionCount(), 1);
  int start = -1;
  int end = -1;
  text()->selection(0, &start, &end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 6));
  text()->setSelection(0, 1, 3);
  EXPECT_EQ(edit.selectedText(), "54");
  text()->removeSelection(0);
  EXPECT_EQ(text()->selectionCount(), 0);
  text()->setCursorPosition(2);
  EXPECT_EQ(edit.cursorPosition(), 2);
  EXPECT_EQ(text()->cursorPosition(), 2);
}

// Orca echoes keys only in an editable object; a read-only one says so.
TEST_F(EditInterfaceTest, StateKeepsEditableReadOnlyAndSelectableText) {
  for (const bool read_only : {false, true}) {
    SCOPED_TRACE(read_only);
    edit.set_read_only(read_only);
    const QAccessible::State state = face()->state();
    EXPECT_TRUE(state.editable);
    EXPECT_TRUE(state.selectableText);
    EXPECT_EQ(static_cast<bool>(state.readOnly), read_only);
  }
}

// Text a screen reader writes obeys the edit's input rules, as typing and pasting
// do, and raises the change event: at most six bytes here, CP932 counted (a
// full-width character two, a half-width one), a line break ends it.
TEST_F(EditInterfaceTest, WrittenTextObeysTheEditsRules) {
  struct Case {
    const char* what;
    const char* before;  // UTF-8
    std::function<void(EditInterfaceTest&)> write;
    const char* after;
  };
  const Case cases[] = {
      {"insert cut to fit", "12345",
       [](EditInterfaceTest& t) { t.editable()->insertText(5, "678"); }, "123456"},
      {"wide characters counted twice", "1",
       [](EditInterfaceTest& t) { t.editable()->insertText(1, QString::fromUtf8("アアア")); },
       "1アア"},
      {"half-width kana counted once", "",
       [](EditInterfaceTest& t) { t.editable()->insertText(0, QString::fromUtf8("ｱｲｳｴｵｶｷ")); },
       "ｱｲｳｴｵｶ"},
      {"replace in the middle", "654321",
       [](EditInterfaceTest& t) { t.editable()->replaceText(1, 3, "99"); }, "699321"},
      {"replace that would grow past the limit", "654321",
       [](EditInterfaceTest& t) { t.editable()->replaceText(0, 1, "7777"); }, "754321"},
      {"delete", "654321", [](EditInterfaceTest& t) { t.editable()->deleteText(1, 3); }, "6321"},
      {"line break ends it", "",
       [](EditInterfaceTest& t) { t.editable()->replaceText(0, 0, "12\n34"); }, "12"},
      {"value set whole", "1",
       [](EditInterfaceTest& t) { t.face()->setText(QAccessible::Value, "99999999"); }, "999999"},
      {"offsets beyond the text clamped", "12",
       [](EditInterfaceTest& t) { t.editable()->insertText(50, "3"); }, "123"},
  };
  edit.set_max_length(6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    edit.set_text(cp932(c.before));
    changes.clear();
    c.write(*this);
    EXPECT_EQ(edit.QLineEdit::text(), QString::fromUtf8(c.after));
    EXPECT_EQ(edit.text(), cp932(c.after));
    EXPECT_EQ(changes, std::vector<std::string>{cp932(c.after)});
  }
}

TEST_F(EditInterfaceTest, AReadOnlyEditTakesNoText) {
  edit.set_text("000007");
  edit.set_read_only(true);
  changes.clear();
  editable()->insertText(0, "1");
  editable()->deleteText(0, 6);
  face()->setText(QAccessible::Value, "123456");
  EXPECT_EQ(edit.text(), "000007");
  EXPECT_TRUE(changes.empty());
}

}  // namespace
}  // namespace ui
