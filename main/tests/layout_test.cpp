// The window as built matches its layout table.
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <variant>

#include "main/main_layout.h"
#include "main/tests/main_test_support.h"
#include "runtime/cp932.h"

namespace {

using main_layout::Component;
using Layout = MainWindowTest;

QWidget* widget_of(const TfomMain& form, const Component& row) {
  return std::visit([&](auto member) -> QWidget* { return form.*member; }, row.member);
}

std::string shown_text(QWidget* widget) {
  if (auto* label = qobject_cast<ui::Label*>(widget)) return label->text();
  if (auto* edit = qobject_cast<ui::Edit*>(widget)) return edit->text();
  return qobject_cast<ui::Button*>(widget)->caption();
}

Qt::Alignment horizontal(ui::Alignment alignment) {
  switch (alignment) {
    case ui::Alignment::Left:
      return Qt::AlignLeft;
    case ui::Alignment::Right:
      return Qt::AlignRight;
    case ui::Alignment::Centre:
      return Qt::AlignHCenter;
  }
  return {};
}

TEST_F(Layout, EveryComponentAsTheTableSays) {
  write_numbers(kWinning);
  start();
  const ui::Font window_font = main_layout::kWindowFont;
  QSet<QString> descriptions;

  for (const Component& row : main_layout::components()) {
    SCOPED_TRACE(row.name);
    QWidget* widget = widget_of(*form, row);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->objectName(), row.name);
    // A label that sizes itself is never narrower than its text in the substitute
    // face, and keeps its aligned edge.
    QRect expected(row.left, row.top, row.width, row.height);
    if (auto* label = qobject_cast<ui::Label*>(widget); label != nullptr && row.auto_size) {
      const int text_width = QFontMetrics(label->font()).horizontalAdvance(label->QLabel::text());
      expected.setWidth(std::max(row.width, text_width));
      if (row.alignment == ui::Alignment::Right) expected.moveRight(row.left + row.width - 1);
    }
    EXPECT_EQ(widget->geometry(), expected);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(shown_text(widget), tavelorin::cp932(row.text));

    const ui::Font font = row.font.value_or(window_font);
    EXPECT_EQ(widget->font().family(), QString::fromUtf8(font.face.data(), font.face.size()));
    EXPECT_EQ(widget->font().pixelSize(), font.pixel_height);
    EXPECT_EQ(widget->font().bold(), font.bold);

    if (auto* label = qobject_cast<ui::Label*>(widget)) {
      EXPECT_EQ(label->colour(), row.background);
      EXPECT_EQ(label->font_colour(), font.colour);
      EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, horizontal(row.alignment));
    } else {
      const bool tab_stop = (widget->focusPolicy() & Qt::TabFocus) != 0;
      EXPECT_EQ(tab_stop, row.tab_stop);
    }
    if (auto* edit = qobject_cast<ui::Edit*>(widget)) {
      EXPECT_EQ(edit->isReadOnly(), row.read_only);
      EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::black));
    }
    // A screen reader tells the components apart by their descriptions.
    EXPECT_FALSE(widget->accessibleDescription().isEmpty());
    descriptions.insert(widget->accessibleDescription());
  }
  EXPECT_EQ(descriptions.size(), main_layout::kComponents);
}

TEST_F(Layout, LabelsFitTheirTextKeepingTheirEdge) {
  write_numbers(kWinning);
  start();
  for (const Component& row : main_layout::components()) {
    auto* label = qobject_cast<ui::Label*>(widget_of(*form, row));
    if (label == nullptr) continue;
    SCOPED_TRACE(row.name);
    label->set_text("-123456789");
    const QRect after = label->geometry();
    if (!row.auto_size) {
      EXPECT_EQ(after, QRect(row.left, row.top, row.width, row.height));
    } else if (row.alignment == ui::Alignment::Right) {
      EXPECT_EQ(after.x() + after.width(), row.left + row.width);
      EXPECT_GT(after.width(), row.width);
    } else {
      EXPECT_EQ(after.x(), row.left);
    }
  }
}

TEST_F(Layout, WindowAndKeyboard) {
  write_numbers(kWinning);
  start();
  EXPECT_EQ(form->windowTitle(), "Tavelorin");
  EXPECT_EQ(form->size(), QSize(main_layout::kClientWidth, main_layout::kClientHeight));
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form->font().pixelSize(), 12);
  const QPoint centre = form->screen()->availableGeometry().center();
  EXPECT_LE((form->frameGeometry().center() - centre).manhattanLength(), 4);

  // edtNum lies above edtNum2 and hides it; its limit counts CP932 bytes.
  EXPECT_EQ(form->childAt(150, 60), form->edtNum);
  type("1234567");
  EXPECT_EQ(form->edtNum->text(), "123456");
  form->edtNum->set_text("");
  for (const QChar wide : QString::fromUtf8("１２３４")) {  // two bytes each
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(wide));
    QApplication::sendEvent(form->edtNum, &press);
  }
  EXPECT_EQ(form->edtNum->text(), sj("１２３"));
  form->edtNum->set_text("");

  // Tab cycles the four stops; the rest is reached by mouse only.
  for (QWidget* next :
       {static_cast<QWidget*>(form->btnGo), static_cast<QWidget*>(form->btnMode),
        static_cast<QWidget*>(form->btnNumber), static_cast<QWidget*>(form->edtNum)}) {
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), next);
  }
  expect_focus_in_edtNum_selected();

  // The focus chain follows the table's tab order, no-stop components included.
  std::vector<const Component*> rows;
  for (const Component& row : main_layout::components()) {
    if (row.tab_order >= 0) rows.push_back(&row);
  }
  std::ranges::sort(rows, {}, &Component::tab_order);
  std::vector<QWidget*> expected;
  for (const Component* row : rows) expected.push_back(widget_of(*form, *row));
  std::vector<QWidget*> chain;
  QWidget* link = expected.front();
  do {
    if (std::ranges::find(expected, link) != expected.end()) chain.push_back(link);
    link = link->nextInFocusChain();
  } while (link != expected.front() && chain.size() <= expected.size());
  EXPECT_EQ(chain, expected);
}

}  // namespace
