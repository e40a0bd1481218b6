// Start-up, the load sequence and the registration button.
#include <QApplication>
#include <QTest>
#include <vector>

#include "main/tests/main_test_support.h"

namespace {

using StartUp = MainWindowTest;

TEST_F(StartUp, CompleteFileBuildsTheTableWithoutTheDialog) {
  write_numbers(kWinning);
  start();

  EXPECT_EQ(modal_calls, 0);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(form->desk().mode(), tavelorin::Mode::kFamily);
  expect_focus_in_edtNum_selected();
  for (ui::Label* tally :
       {form->lblSumCount, form->lblCount1, form->lblCount2, form->lblCount3, form->lblCount4}) {
    EXPECT_EQ(tally->text(), "0");
  }
  EXPECT_EQ(numbers.WinNo[1][1], 123456);
  EXPECT_EQ(numbers.WinNo[3][1], 100);  // ordered within the class
  EXPECT_EQ(numbers.WinNo[4][3], 43);
  EXPECT_EQ(numbers.WinTail[1][2][2], 99);
}

TEST_F(StartUp, IncompleteFileShowsTheDialogUntilTheFileIsComplete) {
  write_incomplete_numbers();
  on_modal = [](int call) {
    if (call == 2) write_numbers(kWinning);  // the first Cancel leaves it incomplete
    return ui::kResultCancel;
  };
  start();

  EXPECT_EQ(modal_calls, 2);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(numbers.WinNo[2][1], 23500);
}

TEST_F(StartUp, MissingFileIsReportedOnceAndTheButtonRegisters) {
  start();

  EXPECT_EQ(errors, std::vector<std::string>{sj("ﾌｧｲﾙが見つかりません.")});
  EXPECT_EQ(modal_calls, 0);
  EXPECT_EQ(numbers.WinNo[1][1], 0);

  on_modal = [](int) {
    write_numbers(kWinning);
    return ui::kResultOk;
  };
  QTest::mouseClick(form->btnNumber, Qt::LeftButton);
  EXPECT_EQ(modal_calls, 1);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(numbers.WinNo[1][2], 999999);
  EXPECT_EQ(focused(), form->edtNum);
}

TEST_F(StartUp, RegistrationButtonRereadsTheFileEvenAfterCancel) {
  write_numbers(kWinning);
  start();
  type("123456");
  key(Qt::Key_Return);
  const std::string shown = verdict(1);

  // Changed by other means, and incomplete: the dialog comes back until complete.
  write_incomplete_numbers();
  on_modal = [](int call) {
    if (call == 2) write_numbers({"111111", "222222", "33333", "4444", "5555", "66", "77", "88"});
    return ui::kResultCancel;
  };
  QTest::mouseClick(form->btnNumber, Qt::LeftButton);

  EXPECT_EQ(modal_calls, 2);
  EXPECT_EQ(numbers.WinNo[1][1], 111111);
  EXPECT_EQ(numbers.WinNo[4][3], 88);
  // What the window shows is not re-evaluated against the new numbers.
  EXPECT_EQ(verdict(1), shown);
  EXPECT_EQ(form->lblCount1->text(), "1");
  EXPECT_EQ(form->edtNum->text(), "123456");
  EXPECT_EQ(focused(), form->edtNum);
}

TEST_F(StartUp, BadNumberInTheFileIsReportedAndKeepsTheOldTable) {
  write_numbers({"12x456", "999999", "23500", "3456", "0100", "07", "27", "43"});
  start();

  EXPECT_EQ(errors, std::vector<std::string>{sj("'12x456' は整数ではありません.")});
  EXPECT_EQ(numbers.WinNo[1][2], 0);
  EXPECT_TRUE(form->isVisible());
}

// The program's own window makes the dialog on demand: never with a complete file,
// at the first showing otherwise (from the load sequence, for an incomplete file),
// and the same dialog for every later showing.
TEST_F(StartUp, DialogMadeOnDemandOnlyWhenFirstShown) {
  struct Case {
    bool complete_at_start;
    std::size_t made_at_start;
  };
  auto dialogs = [] {
    std::vector<QWidget*> made;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (qobject_cast<TfomNumber*>(window) != nullptr) made.push_back(window);
    }
    return made;
  };
  for (const Case c : {Case{true, 0}, Case{false, 1}}) {
    SCOPED_TRACE(c.complete_at_start ? "complete file" : "incomplete file");
    std::vector<QWidget*> shown;
    ui::set_modal_handler([&](ui::Form& dialog) {
      shown.push_back(&dialog);
      write_numbers(kWinning);
      return ui::kResultOk;
    });
    if (c.complete_at_start) {
      write_numbers(kWinning);
    } else {
      write_incomplete_numbers();
    }
    form = std::make_unique<TfomMain>(numbers, sound);
    form->show();
    EXPECT_EQ(dialogs().size(), c.made_at_start);
    EXPECT_EQ(shown.size(), c.made_at_start);

    shown.clear();
    form->btnNumberClick();
    form->btnNumberClick();
    const std::vector<QWidget*> made = dialogs();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(shown, (std::vector<QWidget*>(2, made.front())));
    form.reset();
    EXPECT_TRUE(dialogs().empty());  // the window's end is the dialog's
  }
}

}  // namespace
