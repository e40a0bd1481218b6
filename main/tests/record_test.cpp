// The record of the sitting as the main window keeps it, and the record window
// opened from it.
#include <QApplication>
#include <QTest>

#include "main/tests/main_test_support.h"
#include "platform/dialogs.h"
#include "record_window/record_model.h"
#include "record_window/record_window.h"

namespace {

class Record : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    write_numbers(kWinning);
    start();
  }

  // A family check: the number written into the field, then Enter.
  void check(const std::string& number) {
    form->edtNum->set_text(number);
    QTest::keyClick(form->edtNum, Qt::Key_Return);
  }
};

TEST_F(Record, AltLOpensTheWindowWhichFollowsTheCardsAndEscapeReturns) {
  check("123456");
  key(Qt::Key_L, Qt::AltModifier);
  TfomRecord* window = form->record_window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_EQ(window->model().rowCount(), 1);
  // Not kept above the main window: a click on it brings the main window forward.
  EXPECT_EQ(window->windowHandle()->transientParent(), nullptr);

  // The main window takes cards while the record is open.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  check("27");
  EXPECT_EQ(window->model().rowCount(), 2);
  EXPECT_EQ(window->lblSummary->text(),
            sj("2枚　１等 1枚　２等 0枚　３等 1枚　４等 1枚　重複 0枚"));

  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
  expect_focus_in_edtNum_selected();
}

// Ours: in business mode the focus comes back to the card field with its text
// selected after -1 and after the record window closes; the next digit typed
// starts a new card over the last one, which the tallies counted and the record
// keeps, once.
TEST_F(Record, BusinessCardTypedOverEntersTheRecordOnce) {
  QTest::mouseClick(form->btnMode, Qt::LeftButton);
  type("72");
  QTest::mouseClick(form->btnAll_1, Qt::LeftButton);
  expect_focus_in_edtNum_selected();
  type("5");
  const tavelorin::Sitting& sitting = form->desk().sitting();
  ASSERT_EQ(sitting.size(), 1u);
  EXPECT_EQ(std::string(sitting.entry(0).number.data(), 6), "****27");

  key(Qt::Key_L, Qt::AltModifier);
  TfomRecord* window = form->record_window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  EXPECT_EQ(window->model().rowCount(), 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  expect_focus_in_edtNum_selected();
  type("3");
  ASSERT_EQ(sitting.size(), 2u);
  EXPECT_EQ(std::string(sitting.entry(1).number.data(), 6), "*****5");
  EXPECT_EQ(window->model().rowCount(), 2);

  key(Qt::Key_Return);  // クリア
  ASSERT_EQ(sitting.size(), 3u);
  EXPECT_EQ(std::string(sitting.entry(2).number.data(), 6), "*****3");
  key(Qt::Key_Return);  // nothing left to record
  EXPECT_EQ(sitting.size(), 3u);
  EXPECT_EQ(window->model().rowCount(), 3);
}

TEST_F(Record, NumberSetCountsInTheTalliesAndLeavesTheVerdictsAlone) {
  check("123443");  // the main window shows this card's verdicts
  const std::vector<std::string> shown = {verdict(1), verdict(2), verdict(3), verdict(4)};
  sound.played.clear();
  announced.clear();
  form->btnRecordClick();
  TfomRecord* window = form->record_window();
  window->edtSetFirst->set_text("123420");
  window->edtSetCount->set_text("40");
  QTest::mouseClick(window->btnSetGo, Qt::LeftButton);

  // 123456 hits classes 1 and 3; 123427 and 123443 class 4.
  EXPECT_EQ(form->lblSumCount->text(), "41");
  EXPECT_EQ(form->lblCount1->text(), "1");
  EXPECT_EQ(form->lblCount2->text(), "0");
  EXPECT_EQ(form->lblCount3->text(), "1");
  EXPECT_EQ(form->lblCount4->text(), "3");
  EXPECT_EQ((std::vector<std::string>{verdict(1), verdict(2), verdict(3), verdict(4)}), shown);
  EXPECT_EQ(form->edtNum->text(), "123443");
  EXPECT_EQ(sound.played, std::vector<std::string>{"win2"});
  EXPECT_EQ(announced, std::vector<std::string>{
                           sj("連番 40枚、１等 123456、３等 123456、４等 123427 123443")});
  EXPECT_EQ(form->desk().sitting().size(), 41u);
  EXPECT_EQ(form->desk().sitting().entry(24).duplicate_of, 1u);  // 123443 again

  // Out of bounds: a message and nothing checked.
  window->edtSetFirst->set_text("999995");
  window->edtSetCount->set_text("10");
  QTest::mouseClick(window->btnSetGo, Qt::LeftButton);
  EXPECT_EQ(messages, std::vector<std::string>{sj("連番が999999を超えます")});
  EXPECT_EQ(form->desk().sitting().size(), 41u);
  EXPECT_EQ(form->lblSumCount->text(), "41");
}

}  // namespace
