// Business mode: digits from the ones place, checked after every change.
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "main/tests/main_test_support.h"

namespace {

// Every test writes kWinning before start() and then clicks btnMode once; the assertion stops the
// test if that click did not reach business mode.
class Business : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    write_numbers(kWinning);
    start();
    QTest::mouseClick(form->btnMode, Qt::LeftButton);
    ASSERT_EQ(form->desk().mode(), tavelorin::Mode::kBusiness);
  }

  // The four verdict texts, "-" for empty, "x" for a miss, "o" for a hit.
  std::string verdicts() const {
    std::string shown;
    for (int k = 1; k <= 4; ++k) {
      const std::string text = verdict(k);
      // For example, three missed classes with the fourth still open give "xxx-"; '?' marks any
      // text other than the two known verdicts.
      shown += text.empty() ? '-' : text == sj("はずれ") ? 'x' : text == sj("あたり") ? 'o' : '?';
    }
    return shown;
  }
};

TEST_F(Business, CardTypedFromTheOnesPlace) {
  struct Row {
    const char* digit;
    const char* display;
    const char* verdicts;
    const char* win4;
    std::vector<std::string> sounds;
  };
  // Each row types one more digit, and the display reverses the field: 7 then 2 shows 27. The card
  // is counted once, at its first digit. From the hit at two digits onwards, each digit adds
  // another win1 while the tally stays at 1.
  const Row rows[] = {
      {"7", "7", "xxx-", "0", {}},
      {"2", "27", "xxxo", "1", {"win1"}},
      {"0", "027", "xxxo", "1", {"win1", "win1"}},
      {"0", "0027", "xxxo", "1", {"win1", "win1", "win1"}},
      {"0", "00027", "xxxo", "1", {"win1", "win1", "win1", "win1"}},
      {"0", "000027", "xxxo", "1", {"win1", "win1", "win1", "win1", "win1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.display);
    type(row.digit);
    EXPECT_EQ(form->edtNum2->text(), row.display);
    EXPECT_EQ(verdicts(), row.verdicts);
    EXPECT_EQ(form->lblCount4->text(), row.win4);
    EXPECT_EQ(form->lblSumCount->text(), "1");
    EXPECT_EQ(sound.played, row.sounds);
  }
  EXPECT_EQ(form->lblGng4->colour(), ui::kYellow);
  EXPECT_EQ(form->lblGng4->font_colour(), ui::kPurple);
  EXPECT_EQ(focused(), form->edtNum);

  // Enter presses "クリア(&C)": the next card starts empty and is counted again.
  key(Qt::Key_Return);
  EXPECT_EQ(form->edtNum->text(), "");
  EXPECT_EQ(form->edtNum2->text(), "");
  EXPECT_EQ(verdicts(), "----");
  EXPECT_EQ(focused(), form->edtNum);
  // After the clear, the single digit 1 decides all four classes as misses and counts a second
  // card.
  type("1");
  EXPECT_EQ(verdicts(), "xxxx");
  EXPECT_EQ(sound.played.back(), "loss");
  EXPECT_EQ(form->lblSumCount->text(), "2");
}

TEST_F(Business, PasteIsOneRunAtTheNewLength) {
  // The paste is one change of six digits. Class 1 is decided and tallied at once, yet no sound
  // plays and no card is counted, unlike typed digits.
  QApplication::clipboard()->setText("654321");
  key(Qt::Key_V, Qt::ControlModifier);

  EXPECT_EQ(form->edtNum2->text(), "123456");
  EXPECT_EQ(verdicts(), "o---");
  EXPECT_EQ(form->lblCount1->text(), "1");
  EXPECT_TRUE(sound.played.empty());
  EXPECT_EQ(form->lblSumCount->text(), "0");
}

TEST_F(Business, DeletingReopensClassesOnTheColourLeftBehind) {
  type("72");
  key(Qt::Key_Backspace);  // hit -> open: empty on yellow
  EXPECT_EQ(verdicts(), "xxx-");
  // The reopened class keeps the hit's yellow, and its win tally is not taken back.
  EXPECT_EQ(form->lblGng4->colour(), ui::kYellow);
  EXPECT_EQ(form->lblCount4->text(), "1");

  type("3");  // 37: miss
  EXPECT_EQ(verdicts(), "xxxx");
  key(Qt::Key_Backspace);  // miss -> open: empty on white
  EXPECT_EQ(verdicts(), "xxx-");
  EXPECT_EQ(form->lblGng4->colour(), ui::kWhite);

  key(Qt::Key_Backspace);  // nothing left: blank, the card stays counted
  EXPECT_EQ(form->edtNum2->text(), "");
  EXPECT_EQ(verdicts(), "----");
  type("5");
  EXPECT_EQ(form->lblSumCount->text(), "1");
}

TEST_F(Business, LetterIsReportedWithTheDisplayText) {
  type("7");
  const std::size_t sounds = sound.played.size();
  type("a");
  // The error quotes the display's order, a7, and leaves the verdicts and sounds as they were.
  EXPECT_EQ(errors, std::vector<std::string>{sj("'a7' は整数ではありません.")});
  EXPECT_EQ(form->edtNum2->text(), "a7");
  EXPECT_EQ(verdicts(), "xxx-");
  EXPECT_EQ(sound.played.size(), sounds);

  key(Qt::Key_Backspace);
  EXPECT_EQ(form->edtNum2->text(), "7");
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(Business, ClickOnTheDisplayLeavesTheFocusInTheField) {
  // At this point the click lands on edtNum2, because edtNum is one pixel in business mode;
  // edtNum2's enter event sends focus back.
  QTest::mouseClick(form->edtNum2, Qt::LeftButton, {}, QPoint(50, 20));
  EXPECT_EQ(focused(), form->edtNum);
}

}  // namespace
