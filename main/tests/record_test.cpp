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

  // One step of a sitting: "F123456" a family check (typed, then Enter), "B72"
  // digits typed in business mode, "C" Enter (the business-mode clear), "M" the
  // mode switch (Alt+M), "-" the card tally's -1, "R" Reset, "<" Backspace.
  void step(std::string_view action) {
    const std::string rest(action.substr(1));
    switch (action[0]) {
      case 'F':
        form->edtNum->set_text(rest);
        QTest::keyClick(form->edtNum, Qt::Key_Return);
        break;
      case 'B':
        type(rest.c_str());
        break;
      case 'C':
        key(Qt::Key_Return);
        break;
      case 'M':
        key(Qt::Key_M, Qt::AltModifier);
        break;
      case '-':
        QTest::mouseClick(form->btnAll_1, Qt::LeftButton);
        break;
      case 'R':
        QTest::mouseClick(form->btnReset, Qt::LeftButton);
        break;
      case '<':
        key(Qt::Key_Backspace);
        break;
    }
  }

  // The record as "number/duplicate_of" per entry, e.g. "000027/1".
  std::vector<std::string> entries() const {
    std::vector<std::string> shown;
    const tavelorin::Sitting& sitting = form->sitting();
    for (std::size_t i = 0; i < sitting.size(); ++i) {
      const tavelorin::Entry& entry = sitting.entry(i);
      shown.push_back(std::string(entry.number.begin(), entry.number.end()) + "/" +
                      std::to_string(entry.duplicate_of));
    }
    return shown;
  }
};

TEST_F(Record, SittingsEnterTheRecordAsChecked) {
  struct Case {
    const char* name;
    std::vector<std::string_view> steps;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"family, a card checked twice",
       {"F123456", "F27", "F123456"},
       {"123456/0", "000027/0", "123456/1"}},
      {"refused input adds nothing", {"F0", "F12a", "F1000000", "F5"}, {"000005/0"}},
      // 72 typed is 27 shown; a user stops once the card is decided.
      {"business, partial numbers",
       {"F27", "M", "B72", "C", "B7200", "C", "B720000", "C"},
       {"000027/0", "****27/0", "**0027/0", "000027/1"}},
      {"business, the card at a mode switch",
       {"M", "B72", "M", "F27", "M", "B720000", "M"},
       {"****27/0", "000027/0", "000027/2"}},
      {"business, no card without a digit or with a letter",
       {"M", "C", "B7a", "C", "B7", "<", "C"},
       {}},
      {"-1 and Reset change no entry",
       {"F123456", "-", "R", "F654321", "-"},
       {"123456/0", "654321/0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form.reset();
    start();
    for (std::string_view action : c.steps) step(action);
    EXPECT_EQ(entries(), c.entries);
  }
}

TEST_F(Record, BusinessEntryHasTheVerdictsShownAndNoDistances) {
  step("M");
  step("B72");  // 27: class 4 hits; classes 1 to 3 end in neither 27 nor 7
  step("C");
  step("B6");  // 6: class 1's 123456 still possible, the others miss
  step("M");
  ASSERT_EQ(form->sitting().size(), 2u);
  const tavelorin::Entry& decided = form->sitting().entry(0);
  EXPECT_EQ(decided.mode, tavelorin::Mode::kBusiness);
  EXPECT_EQ(decided.verdicts,
            (tavelorin::PerClass<std::optional<tavelorin::Verdict>>{
                std::nullopt, tavelorin::Verdict::kMiss, tavelorin::Verdict::kMiss,
                tavelorin::Verdict::kMiss, tavelorin::Verdict::kHit}));
  EXPECT_FALSE(decided.has_distances());
  const tavelorin::Entry& open = form->sitting().entry(1);
  EXPECT_EQ(open.verdicts[1], std::nullopt);
  EXPECT_EQ(open.verdicts[4], tavelorin::Verdict::kMiss);
}

TEST_F(Record, AltLOpensTheWindowWhichFollowsTheCardsAndEscapeReturns) {
  step("F123456");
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
  step("F27");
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

TEST_F(Record, NumberRunCountsInTheTalliesAndLeavesTheVerdictsAlone) {
  step("F123443");  // the main window shows this card's verdicts
  const std::vector<std::string> shown = {verdict(1), verdict(2), verdict(3), verdict(4)};
  sound.played.clear();
  announced.clear();
  form->btnRecordClick();
  TfomRecord* window = form->record_window();
  window->edtRunFirst->set_text("123420");
  window->edtRunCount->set_text("40");
  QTest::mouseClick(window->btnRunGo, Qt::LeftButton);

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
  EXPECT_EQ(form->sitting().size(), 41u);
  EXPECT_EQ(form->sitting().entry(24).duplicate_of, 1u);  // 123443 again

  // Out of bounds: a message and nothing checked.
  window->edtRunFirst->set_text("999995");
  window->edtRunCount->set_text("10");
  QTest::mouseClick(window->btnRunGo, Qt::LeftButton);
  EXPECT_EQ(messages, std::vector<std::string>{sj("連番が999999を超えます")});
  EXPECT_EQ(form->sitting().size(), 41u);
  EXPECT_EQ(form->lblSumCount->text(), "41");
}

}  // namespace
