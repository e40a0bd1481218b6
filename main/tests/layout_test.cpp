// The window as built matches its layout in docs/window-layouts.md.
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "main/tests/main_test_support.h"
#include "platform/tests/faces.h"
#include "runtime/cp932.h"

namespace {

using Layout = MainWindowTest;

// Chooses by widget kind: a label's text, else an edit's text, else a button's caption.
std::string shown_text(QWidget* widget) {
  if (auto* label = qobject_cast<ui::Label*>(widget)) return label->text();
  if (auto* edit = qobject_cast<ui::Edit*>(widget)) return edit->text();
  return qobject_cast<ui::Button*>(widget)->caption();
}

// Maps the layout's alignment onto Qt's horizontal flag so it can be compared with what a label
// reports.
Qt::Alignment horizontal(ui::Alignment alignment) {
  switch (alignment) {
    case ui::Alignment::Left:
      return Qt::AlignLeft;
    case ui::Alignment::Right:
      return Qt::AlignRight;
    case ui::Alignment::Centre:
      return Qt::AlignHCenter;
  }
  // Reached only by a value outside the three cases above.
  return {};
}

// The main window's components as docs/window-layouts.md gives them, typed here on
// their own so that a number copied wrongly into the window's table shows.
struct Expected {
  // The component's object name, matched against the window's child at the same position.
  const char* name;
  // The box in window coordinates; for a label that sizes itself this is the least width and the
  // edge it keeps.
  int left, top, width, height;
  const char* text = "";  // UTF-8
  // Pixel height of the font; unlisted rows get 12, the window's own size.
  int pixel_height = 12;  // the face is always the proportional Gothic
  bool bold = false;
  ui::Colour font_colour = ui::kWindowText;
  ui::Colour background = ui::kNoColour;
  ui::Alignment alignment = ui::Alignment::Left;
  // Only labels with this set keep their box when their text grows.
  bool fixed_size = false;  // labels: auto-size off
  bool tab_stop = false;    // edits and buttons
  bool read_only = false;   // edits
};

// Lets the table give colours as 0xRRGGBB literals.
constexpr ui::Colour rgb(std::uint32_t value) { return ui::Colour::from_rgb(value); }
constexpr ui::Alignment kRight = ui::Alignment::Right;

// clang-format off
const Expected kMainWindow[] = {
    {.name = "lblMode", .left = 32, .top = 8, .width = 145, .height = 21, .text = "ファミリーモード",
     .pixel_height = 21, .bold = true, .font_colour = rgb(0xFF0000), .background = rgb(0x00FF00)},
    {.name = "btnMode", .left = 360, .top = 16, .width = 75, .height = 25, .text = "モード切替(&M)",
     .tab_stop = true},
    {.name = "edtNum2", .left = 112, .top = 48, .width = 100, .height = 35, .pixel_height = 27,
     .font_colour = rgb(0x000000), .read_only = true},
    {.name = "edtNum", .left = 112, .top = 48, .width = 100, .height = 35, .pixel_height = 27,
     .font_colour = rgb(0x000000), .tab_stop = true},
    {.name = "lblHint", .left = 224, .top = 48, .width = 110, .height = 15, .text = "6桁の数字を入力",
     .pixel_height = 15},
    {.name = "btnGo", .left = 296, .top = 80, .width = 75, .height = 25, .text = "実行(&G)",
     .tab_stop = true},
    {.name = "btnNumber", .left = 360, .top = 48, .width = 75, .height = 25, .text = "当選番号登録",
     .tab_stop = true},
    {.name = "lbl1tou", .left = 69, .top = 120, .width = 32, .height = 19, .text = "１等",
     .pixel_height = 19, .font_colour = rgb(0xFFFF00), .background = rgb(0x008080)},
    {.name = "lbl2tou", .left = 161, .top = 120, .width = 32, .height = 19, .text = "２等",
     .pixel_height = 19, .font_colour = rgb(0xFFFF00), .background = rgb(0x008080)},
    {.name = "lbl3tou", .left = 252, .top = 120, .width = 32, .height = 19, .text = "３等",
     .pixel_height = 19, .font_colour = rgb(0xFFFF00), .background = rgb(0x008080)},
    {.name = "lbl4tou", .left = 344, .top = 120, .width = 32, .height = 19, .text = "４等",
     .pixel_height = 19, .font_colour = rgb(0xFFFF00), .background = rgb(0x008080)},
    {.name = "lblGng1", .left = 64, .top = 144, .width = 80, .height = 30, .pixel_height = 21,
     .bold = true, .font_colour = rgb(0x000000), .background = rgb(0xFFFFFF),
     .alignment = ui::Alignment::Centre, .fixed_size = true},
    {.name = "lblGng2", .left = 155, .top = 144, .width = 80, .height = 30, .pixel_height = 21,
     .bold = true, .font_colour = rgb(0x000000), .background = rgb(0xFFFFFF),
     .alignment = ui::Alignment::Centre, .fixed_size = true},
    {.name = "lblGng3", .left = 245, .top = 144, .width = 80, .height = 30, .pixel_height = 21,
     .bold = true, .font_colour = rgb(0x000000), .background = rgb(0xFFFFFF),
     .alignment = ui::Alignment::Centre, .fixed_size = true},
    {.name = "lblGng4", .left = 336, .top = 144, .width = 80, .height = 30, .pixel_height = 21,
     .bold = true, .font_colour = rgb(0x000000), .background = rgb(0xFFFFFF),
     .alignment = ui::Alignment::Centre, .fixed_size = true},
    {.name = "lblSa1num", .left = 73, .top = 192, .width = 39, .height = 12, .alignment = kRight},
    {.name = "lblSa1", .left = 112, .top = 192, .width = 35, .height = 12, .text = "番違い"},
    {.name = "lblSa2num", .left = 171, .top = 192, .width = 30, .height = 12, .alignment = kRight},
    {.name = "lblSa2", .left = 203, .top = 192, .width = 35, .height = 12, .text = "番違い"},
    {.name = "lblSa3num", .left = 273, .top = 192, .width = 15, .height = 12,
     .background = ui::kButtonFace, .alignment = kRight},
    {.name = "lblSa3", .left = 293, .top = 192, .width = 35, .height = 12, .text = "番違い"},
    {.name = "lblSa4num", .left = 372, .top = 192, .width = 12, .height = 12, .alignment = kRight},
    {.name = "lblSa4", .left = 384, .top = 192, .width = 35, .height = 12, .text = "番違い"},
    {.name = "lblSumCount", .left = 43, .top = 216, .width = 6, .height = 12, .text = "0",
     .alignment = kRight},
    {.name = "lblMai", .left = 49, .top = 216, .width = 24, .height = 12, .text = "枚中",
     .alignment = kRight},
    {.name = "lblCount1", .left = 128, .top = 216, .width = 6, .height = 12, .text = "0",
     .alignment = kRight},
    {.name = "lblMai1", .left = 134, .top = 216, .width = 12, .height = 12, .text = "枚",
     .alignment = kRight},
    {.name = "lblCount2", .left = 222, .top = 216, .width = 6, .height = 12, .text = "0",
     .alignment = kRight},
    {.name = "lblMai2", .left = 228, .top = 216, .width = 12, .height = 12, .text = "枚",
     .alignment = kRight},
    {.name = "lblCount3", .left = 312, .top = 216, .width = 6, .height = 12, .text = "0",
     .alignment = kRight},
    {.name = "lblMai3", .left = 318, .top = 216, .width = 12, .height = 12, .text = "枚",
     .alignment = kRight},
    {.name = "lblCount4", .left = 403, .top = 216, .width = 6, .height = 12, .text = "0",
     .alignment = kRight},
    {.name = "lblMai4", .left = 409, .top = 216, .width = 12, .height = 12, .text = "枚",
     .alignment = kRight},
    {.name = "btnAll_1", .left = 32, .top = 232, .width = 17, .height = 17, .text = "-1"},
    {.name = "btn1_1", .left = 120, .top = 232, .width = 17, .height = 17, .text = "-1"},
    {.name = "btn2_1", .left = 211, .top = 232, .width = 17, .height = 17, .text = "-1"},
    {.name = "btn3_1", .left = 301, .top = 232, .width = 17, .height = 17, .text = "-1"},
    {.name = "btn4_1", .left = 392, .top = 232, .width = 17, .height = 17, .text = "-1"},
    {.name = "btnReset", .left = 16, .top = 256, .width = 50, .height = 17, .text = "Reset(&R)"},
};

// Ours, after the layout's 39: the record window's button in the free
// bottom-right corner, the size of Reset and, like it, no tab stop.
const Expected kAdditions[] = {
    {.name = "btnRecord", .left = 379, .top = 256, .width = 50, .height = 17, .text = "記録(&L)"},
};
// clang-format on

// Every component the main window has, in creation order.
std::vector<Expected> every_component() {
  // The layout's components first, then ours, matching the order the window creates them.
  std::vector<Expected> rows(std::begin(kMainWindow), std::end(kMainWindow));
  rows.insert(rows.end(), std::begin(kAdditions), std::end(kAdditions));
  return rows;
}

TEST_F(Layout, EveryComponentAsTheTableSays) {
  write_numbers(kWinning);
  start();
  QSet<QString> descriptions;
  // Every component of the window, and in this order: a later one lies above.
  const auto children = form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  const std::vector<Expected> rows = every_component();
  // Any component too many or too few stops the test here, before the pairing by position.
  ASSERT_EQ(children.size(), static_cast<qsizetype>(rows.size()));

  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Expected& row = rows[i];
    SCOPED_TRACE(row.name);
    QWidget* widget = children[static_cast<qsizetype>(i)];
    EXPECT_EQ(widget->objectName(), row.name);
    // A label that sizes itself is never narrower than its text in the substitute
    // face, and keeps its aligned edge.
    QRect expected(row.left, row.top, row.width, row.height);
    // A label that sizes itself grows to its text; this is measured in the font it actually has.
    if (auto* label = qobject_cast<ui::Label*>(widget); label != nullptr && !row.fixed_size) {
      const int text_width = QFontMetrics(label->font()).horizontalAdvance(label->QLabel::text());
      expected.setWidth(std::max(row.width, text_width));
      // A right-aligned label keeps its right edge: lblSumCount at 43 and 6 wide ends at x 48, so
      // text 10 wide gives x 39 to 48.
      if (row.alignment == ui::Alignment::Right) expected.moveRight(row.left + row.width - 1);
    }
    EXPECT_EQ(widget->geometry(), expected);
    EXPECT_TRUE(widget->isVisible());
    // The table's texts are UTF-8 and the widgets hold CP932, so the expected text is converted
    // first.
    EXPECT_EQ(shown_text(widget), tavelorin::cp932(row.text));

    // The font asked for may be replaced on this machine, so the face actually drawn is compared
    // with the one drawn for that name.
    EXPECT_EQ(ui::testing::drawn_face(*widget), ui::testing::drawn_face("ＭＳ Ｐゴシック"));
    EXPECT_EQ(widget->font().pixelSize(), row.pixel_height);
    EXPECT_EQ(widget->font().bold(), row.bold);

    if (auto* label = qobject_cast<ui::Label*>(widget)) {
      EXPECT_EQ(label->colour(), row.background);
      EXPECT_EQ(label->font_colour(), row.font_colour);
      EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, horizontal(row.alignment));
      // A fixed-size label keeps its box whatever it shows.
      const std::string before = label->text();
      // A text longer than any the window shows makes every self-sizing label outgrow its table
      // width.
      label->set_text("-123456789");
      // The size stays as listed exactly when the row is fixed size; a self-sizing label must have
      // changed.
      EXPECT_EQ(label->size() == QSize(row.width, row.height), row.fixed_size);
      label->set_text(before);
    } else {
      // Only the Tab bit of the focus policy matters; a click may still focus a component with no
      // tab stop.
      const bool tab_stop = (widget->focusPolicy() & Qt::TabFocus) != 0;
      EXPECT_EQ(tab_stop, row.tab_stop);
    }
    if (auto* edit = qobject_cast<ui::Edit*>(widget)) {
      EXPECT_EQ(edit->isReadOnly(), row.read_only);
      // Every edit draws its text black, whatever the style's palette would give.
      EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::black));
    }
    // A screen reader tells the components apart by their descriptions.
    EXPECT_FALSE(widget->accessibleDescription().isEmpty());
    descriptions.insert(widget->accessibleDescription());
  }
  // Equal counts mean no two components share a description.
  EXPECT_EQ(descriptions.size(), static_cast<qsizetype>(rows.size()));
}

TEST_F(Layout, LabelsFitTheirTextKeepingTheirEdge) {
  write_numbers(kWinning);
  start();
  for (const Expected& row : kMainWindow) {
    // Rows that are edits or buttons find no label by that name and are skipped.
    auto* label = form->findChild<ui::Label*>(row.name);
    if (label == nullptr) continue;
    SCOPED_TRACE(row.name);
    // Same overlong text as above; each label's geometry is read straight after it is set.
    label->set_text("-123456789");
    const QRect after = label->geometry();
    if (row.fixed_size) {
      EXPECT_EQ(after, QRect(row.left, row.top, row.width, row.height));
    } else if (row.alignment == ui::Alignment::Right) {
      // Right edge compared as x plus width, the first column past the box, which is the listed
      // left plus width.
      EXPECT_EQ(after.x() + after.width(), row.left + row.width);
      // Strictly wider proves the label grew leftwards rather than keeping its box.
      EXPECT_GT(after.width(), row.width);
    } else {
      // A left-aligned or centred label that sizes itself keeps its left edge and grows
      // rightwards.
      EXPECT_EQ(after.x(), row.left);
    }
  }
}

// Six digits and the cursor after them fit every edit of both windows, and no
// digit's ink reaches past where the cursor stands (a tightened face drew the
// cursor through the last digit).
TEST_F(Layout, SixDigitsShowWholeInEveryEdit) {
  write_numbers(kWinning);
  start();
  std::vector<ui::Edit*> edits = {form->edtNum, form->edtNum2};
  for (ui::Edit* field : dialog->findChildren<ui::Edit*>()) edits.push_back(field);
  // The two edits of the main window and the eight of the numbers dialog.
  ASSERT_EQ(edits.size(), 10u);
  for (ui::Edit* edit : edits) {
    SCOPED_TRACE(edit->objectName().toStdString());
    const QFontMetricsF metrics(edit->font());
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    // The layout's 100 by 35 box is used in place of the edit's own, so the check holds for the
    // size the layout gives.
    frame.rect = QRect(0, 0, 100, 35);  // the layout's field, whatever its look now
    frame.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit);
    // Room for text is the style's contents width less two pixels of margin on each side.
    const int room =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &frame, edit).width() -
        2 * 2;  // the edit's own margin on either side
    for (char digit = '0'; digit <= '9'; ++digit) {
      const QString six(6, QLatin1Char(digit));
      const qreal advance = metrics.horizontalAdvance(six);
      const QRectF ink = metrics.tightBoundingRect(six);
      // One pixel more than the six digits' advance is left for the cursor drawn after them.
      EXPECT_LE(advance + 1, room) << six.toStdString();
      // No ink may start left of the text's origin, where the frame would clip it.
      EXPECT_GE(ink.left(), 0) << six.toStdString();
      // Ink may reach half a pixel past the advance, which still rounds to the cursor's own
      // column.
      EXPECT_LE(ink.right(), advance + 0.5) << six.toStdString();  // whole pixels of ink
    }
  }
}

// The window's fixed size, title, position and font, the edit's byte limit, and the tab and focus
// order.
TEST_F(Layout, WindowAndKeyboard) {
  write_numbers(kWinning);
  start();
  EXPECT_EQ(form->windowTitle(), "Tavelorin");
  EXPECT_EQ(form->size(), QSize(445, 284));
  // Equal least and greatest sizes mean the window cannot be resized.
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form->font().pixelSize(), 12);
  const QPoint centre = form->screen()->availableGeometry().center();
  // The frame's centre may lie up to 4 pixels, counted along both axes, from the screen's free
  // area's centre.
  EXPECT_LE((form->frameGeometry().center() - centre).manhattanLength(), 4);

  // edtNum lies above edtNum2 and hides it; its limit counts CP932 bytes.
  EXPECT_EQ(form->childAt(150, 60), form->edtNum);
  // Seven digits typed, six kept: each ASCII digit is one CP932 byte.
  type("1234567");
  EXPECT_EQ(form->edtNum->text(), "123456");
  form->edtNum->set_text("");
  // Four full-width digits are eight bytes, so only three (six bytes) fit the limit of six.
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

  // The focus chain follows the tab order 0 to 10, no-stop components included.
  const std::vector<QWidget*> expected = {
      form->edtNum, form->btnGo,    form->btnAll_1, form->btn1_1,  form->btn2_1,   form->btn3_1,
      form->btn4_1, form->btnReset, form->btnMode,  form->edtNum2, form->btnNumber};
  // Walks the whole focus chain from the edit, keeping only the listed widgets in the order met.
  std::vector<QWidget*> chain;
  QWidget* link = expected.front();
  do {
    if (std::ranges::find(expected, link) != expected.end()) chain.push_back(link);
    link = link->nextInFocusChain();
  } while (link != expected.front() && chain.size() <= expected.size());
  EXPECT_EQ(chain, expected);
}

}  // namespace
