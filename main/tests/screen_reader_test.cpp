// What a screen reader learns of both windows: their roles and names, and what
// the main window tells it after a check or a tally change.
#include <QAccessible>
#include <QTest>

#include "main/tests/main_test_support.h"

namespace {

QAccessibleInterface* interface_of(QObject* object) {
  return QAccessible::queryAccessibleInterface(object);
}

QString name_of(QObject* object) { return interface_of(object)->text(QAccessible::Name); }

QString utf8(const char* text) { return QString::fromUtf8(text); }

class ScreenReader : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // 123456 654321 / 12345 / 1234 4321 / 07 27 43.
    write_numbers({"123456", "654321", "12345", "1234", "4321", "07", "27", "43"});
    start();
  }

  std::vector<std::string> said(std::initializer_list<const char*> utf8_texts) const {
    std::vector<std::string> texts;
    for (const char* text : utf8_texts) texts.push_back(sj(text));
    return texts;
  }
};

TEST_F(ScreenReader, WindowsAreAFrameAndADialogAndEveryEditHasAName) {
  EXPECT_EQ(interface_of(form.get())->role(), QAccessible::Window);
  EXPECT_EQ(name_of(form.get()), "Tavelorin");
  EXPECT_EQ(interface_of(dialog.get())->role(), QAccessible::Dialog);
  EXPECT_EQ(name_of(dialog.get()), utf8("当選番号登録"));

  const std::pair<ui::Edit*, const char*> edits[] = {
      {form->edtNum, "くじの番号"},  {form->edtNum2, "正しい順の番号"},
      {dialog->edt1_1, "1等 1つ目"}, {dialog->edt1_2, "1等 2つ目"},
      {dialog->edt2, "2等"},         {dialog->edt3_1, "3等 1つ目"},
      {dialog->edt3_2, "3等 2つ目"}, {dialog->edt4_1, "4等 1つ目"},
      {dialog->edt4_2, "4等 2つ目"}, {dialog->edt4_3, "4等 3つ目"},
  };
  for (auto [edit, name] : edits) {
    SCOPED_TRACE(edit->objectName().toStdString());
    EXPECT_EQ(name_of(edit), utf8(name));
    EXPECT_FALSE(interface_of(edit)->text(QAccessible::Description).isEmpty());
  }
}

TEST_F(ScreenReader, FamilyCheckTellsEveryClassAsTheLabelsShowIt) {
  struct Case {
    const char* card;
    const char* said;
  };
  // Distances by hand: 123443 lies 13 from 123456; 23443 lies 11098 from 12345;
  // 3443 lies 878 from 4321; 43 wins class 4. 123456 wins class 1; 23456 lies
  // 11111 from 12345, 3456 865 from 4321, 56 13 from 43.
  const Case cases[] = {
      {"123443",
       "１等 おしい 13番違い、２等 はずれ 11098番違い、３等 はずれ 878番違い、４等 あたり"},
      {"123456",
       "１等 あたり、２等 はずれ 11111番違い、３等 はずれ 865番違い、４等 はずれ 13番違い"},
      {"0", "6ケタの数字を入力してください"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    announced.clear();
    type(c.card);
    key(Qt::Key_Return);
    EXPECT_EQ(announced, said({c.said}));
  }
  // A text that is no number: the error report speaks for itself.
  announced.clear();
  form->edtNum->set_text("");
  key(Qt::Key_Return);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_TRUE(announced.empty());
}

TEST_F(ScreenReader, EachBusinessDigitTellsWhatItDecidedAndTheLastTheResult) {
  struct Step {
    const char* digit;
    const char* said;  // "" for nothing said
  };
  struct Card {
    const char* name;
    std::vector<Step> steps;
  };
  const Card cards[] = {
      // 000027: classes 1 to 3 miss at once, class 4 wins at 27 and ends the card.
      {"000027",
       {{"7", "１等 ２等 ３等 はずれ"},
        {"2", "結果 ４等 あたり"},
        {"0", ""},
        {"0", ""},
        {"0", ""},
        {"0", "結果 ４等 あたり"}}},
      // 001234: class 3 stays open until its fourth digit wins it.
      {"001234",
       {{"4", "１等 ２等 ４等 はずれ"},
        {"3", ""},
        {"2", ""},
        {"1", "結果 ３等 あたり"},
        {"0", ""},
        {"0", "結果 ３等 あたり"}}},
      // A 9 ends no winning number: the first digit decides the whole card.
      {"9", {{"9", "結果 すべて はずれ"}}},
  };
  QTest::mouseClick(form->btnMode, Qt::LeftButton);
  for (const Card& card : cards) {
    SCOPED_TRACE(card.name);
    key(Qt::Key_Return);  // クリア
    for (const Step& step : card.steps) {
      SCOPED_TRACE(step.digit);
      announced.clear();
      type(step.digit);
      EXPECT_EQ(announced, *step.said ? said({step.said}) : said({}));
    }
  }
}

TEST_F(ScreenReader, CorrectionsAndResetTellTheTallies) {
  type("123443");
  key(Qt::Key_Return);  // one card, a class-4 win
  announced.clear();
  QTest::mouseClick(form->btnAll_1, Qt::LeftButton);
  QTest::mouseClick(form->btn2_1, Qt::LeftButton);
  QTest::mouseClick(form->btnReset, Qt::LeftButton);
  EXPECT_EQ(announced, said({"照合 0枚", "２等 -1枚", "すべて 0枚"}));
}

}  // namespace
