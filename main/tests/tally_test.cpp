// The tallies: "-1" corrections and Reset.
#include <QTest>

#include "main/tests/main_test_support.h"

namespace {

class Tally : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    write_numbers(kWinning);
    start();
  }
};

// QRect::right() is left + width - 1, so the +1 gives the right edge in the layout's terms.
TEST_F(Tally, MinusOneGoesBelowZeroAndKeepsTheRightEdge) {
  // The right edges of the layout (docs/window-layouts.md): left + width of each tally.
  const struct {
    ui::Button* button;
    ui::Label* tally;
    int right_edge;
  } rows[] = {{form->btnAll_1, form->lblSumCount, 49},
              {form->btn1_1, form->lblCount1, 134},
              {form->btn2_1, form->lblCount2, 228},
              {form->btn3_1, form->lblCount3, 318},
              {form->btn4_1, form->lblCount4, 409}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tally->objectName().toStdString());
    QTest::mouseClick(row.button, Qt::LeftButton);
    EXPECT_EQ(row.tally->text(), "-1");
    EXPECT_EQ(row.tally->geometry().right() + 1, row.right_edge);
    EXPECT_EQ(focused(), form->edtNum);
  }
  // A later hit of class 1 brings its tally back to "0".
  type("123456");
  key(Qt::Key_Return);
  EXPECT_EQ(form->lblCount1->text(), "0");
  EXPECT_EQ(form->lblSumCount->text(), "0");
}

TEST_F(Tally, ResetClearsTalliesOnly) {
  type("123456");
  key(Qt::Key_Return);
  // Index 0 stays empty so that words[k] lines up with verdict(k) for classes 1 to 4.
  const std::array<std::string, 5> words = {"", verdict(1), verdict(2), verdict(3), verdict(4)};

  QTest::mouseClick(form->btnReset, Qt::LeftButton);
  for (ui::Label* tally :
       {form->lblSumCount, form->lblCount1, form->lblCount2, form->lblCount3, form->lblCount4}) {
    EXPECT_EQ(tally->text(), "0");
  }
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(verdict(k), words[k]);
  // 44 is the class-2 distance, 23500 - 23456, left by the check; Reset keeps it, along with the
  // label colour and the field's text.
  EXPECT_EQ(form->lblSa2num->text(), "44");
  EXPECT_EQ(form->lblGng1->colour(), ui::kYellow);
  EXPECT_EQ(form->edtNum->text(), "123456");
  expect_focus_in_edtNum_selected();
}

}  // namespace
