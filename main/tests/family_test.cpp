// Family mode: the whole number, then "実行(&G)" or Enter.
#include <QTest>

#include "main/tests/main_test_support.h"

namespace {

// Every test starts the window on the winning numbers in kWinning, so the distances and hits below
// follow from those numbers.
class Family : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    write_numbers(kWinning);
    start();
  }
};

// One card goes through the whole family path: the hits, the near miss, the colours, the tallies,
// the sounds and where the focus ends.
TEST_F(Family, CheckOfOneCardEndToEnd) {
  type("123456");
  key(Qt::Key_Return);

  // Class 1 and 3 hit; class 2 (23500) lies 44 away; class 4's nearest is 43.
  const std::array<std::string, 5> words = {"", sj("あたり"), sj("おしい"), sj("あたり"),
                                            sj("はずれ")};
  const std::array<ui::Colour, 5> backgrounds = {ui::kNoColour, ui::kYellow, ui::kWhite,
                                                 ui::kYellow, ui::kWhite};
  const std::array<ui::Colour, 5> fonts = {ui::kNoColour, ui::kPurple, ui::kRed, ui::kPurple,
                                           ui::kBlack};
  // 44 is 23500 less 23456, the card's last five digits; 13 is 56 less 43.
  const std::array<std::string, 5> distances = {"", "0", "44", "0", "13"};
  const std::array<std::string, 5> wins = {"", "1", "0", "1", "0"};
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(verdict(k), words[k]);
    EXPECT_EQ(form->column(k).verdict->colour(), backgrounds[k]);
    EXPECT_EQ(form->column(k).verdict->font_colour(), fonts[k]);
    EXPECT_EQ(form->column(k).distance->text(), distances[k]);
    EXPECT_EQ(form->column(k).wins->text(), wins[k]);
  }
  EXPECT_EQ(form->lblSumCount->text(), "1");
  // One sound for each of the two hits, in this order.
  EXPECT_EQ(sound.played, (std::vector<std::string>{"win2", "win1"}));
  expect_focus_in_edtNum_selected();
  // The whole number stays selected after the check, so the next digit typed replaces it rather
  // than adding to it.
  EXPECT_EQ(form->edtNum->selectedText(), "123456");

  // The next digit replaces the number and blanks the verdicts and distances.
  type("9");
  EXPECT_EQ(form->edtNum->text(), "9");
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(verdict(k), "");
    EXPECT_EQ(form->column(k).verdict->colour(), ui::kWhite);
    EXPECT_EQ(form->column(k).distance->text(), "");
  }
  // Editing the field blanks the verdicts, but the tallies from the card already checked stay as
  // they were.
  EXPECT_EQ(form->lblCount1->text(), "1");
}

// A refused text changes no verdict, tally or sound, and the kind of refusal decides the report
// and where the focus lands.
TEST_F(Family, RejectedNumbersChangeNothing) {
  struct Case {
    const char* typed;
    bool conversion_error;  // else: out of range
  };
  // An empty field, a letter or an inner blank gives the conversion error; zero, a negative value
  // or hexadecimal out of range give the six-digit message.
  for (const Case& c : {Case{"12a", true}, Case{"", true}, Case{"1 2", true}, Case{"0", false},
                        Case{"000000", false}, Case{"-5", false}, Case{"$F4240", false}}) {
    SCOPED_TRACE(c.typed);
    errors.clear();
    messages.clear();
    // The text is written straight into the field and the button is clicked, so no key handling is
    // involved.
    form->edtNum->set_text(c.typed);
    QTest::mouseClick(form->btnGo, Qt::LeftButton);

    if (c.conversion_error) {
      EXPECT_EQ(errors,
                std::vector<std::string>{sj("'") + c.typed + sj("' は整数ではありません.")});
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(focused(), form->btnGo);  // the handler ended before moving the focus
    } else {
      EXPECT_EQ(messages, std::vector<std::string>{sj("6ケタの数字を入力してください")});
      EXPECT_TRUE(errors.empty());
      expect_focus_in_edtNum_selected();
    }
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(verdict(k), "");
    EXPECT_EQ(form->lblSumCount->text(), "0");
    EXPECT_TRUE(sound.played.empty());
  }
}

// Pressing the button again on an unedited field checks the same card once more and counts it a
// second time.
TEST_F(Family, SecondPressCountsTheCardAndItsWinsAgain) {
  type("999999");
  key(Qt::Key_Return);
  QTest::mouseClick(form->btnGo, Qt::LeftButton);
  EXPECT_EQ(form->lblSumCount->text(), "2");
  EXPECT_EQ(form->lblCount1->text(), "2");
  EXPECT_EQ(sound.played, (std::vector<std::string>{"win2", "win2"}));
  expect_focus_in_edtNum_selected();
}

TEST_F(Family, NarrowMissOverAHitKeepsTheYellow) {
  type("123456");
  key(Qt::Key_Return);
  ASSERT_EQ(verdict(3), sj("あたり"));

  // New numbers, the field not edited: class 3 now lies 44 away.
  on_modal = [](int) {
    // Here the fourth number is 3500 where kWinning's class 3 hit; the card's last four digits
    // 3456 lie 44 below it.
    write_numbers({"123456", "999999", "23500", "3500", "0100", "07", "27", "43"});
    return ui::kResultOk;
  };
  // Registering new numbers through the dialog leaves the verdicts on show; only the next check
  // uses the new numbers.
  QTest::mouseClick(form->btnNumber, Qt::LeftButton);
  EXPECT_EQ(verdict(3), sj("あたり"));
  QTest::mouseClick(form->btnGo, Qt::LeftButton);

  EXPECT_EQ(verdict(3), sj("おしい"));
  EXPECT_EQ(form->lblSa3num->text(), "44");
  // A near miss shows yellow with a red font, unlike the white background a near miss gets on a
  // fresh check.
  EXPECT_EQ(form->lblGng3->colour(), ui::kYellow);
  EXPECT_EQ(form->lblGng3->font_colour(), ui::kRed);
}

}  // namespace
