// The mode switch, and the buttons' accelerators.
#include <QTest>
#include <sstream>

#include "main/tests/main_test_support.h"

namespace {

class Mode : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    write_numbers(kWinning);
    start();
  }

  // Everything of the look that the switch may touch, for every component.
  struct Look {
    QRect geometry;
    bool visible;
    std::string text;
    ui::Colour background, font_colour;
    bool bold;
    friend bool operator==(const Look&, const Look&) = default;
  };
  std::vector<Look> look() const {
    std::vector<Look> all;
    for (QWidget* widget : form->findChildren<QWidget*>()) {
      Look one{widget->geometry(), widget->isVisibleTo(form.get()), "", {}, {}, false};
      if (auto* label = qobject_cast<ui::Label*>(widget)) {
        one.text = label->text();
        one.background = label->colour();
        one.font_colour = label->font_colour();
        one.bold = label->font_bold();
      } else if (auto* edit = qobject_cast<ui::Edit*>(widget)) {
        one.text = edit->text();
      } else if (auto* button = qobject_cast<ui::Button*>(widget)) {
        one.text = button->caption();
      }
      all.push_back(one);
    }
    return all;
  }
};

TEST_F(Mode, TwoSwitchesRestoreTheFamilyLook) {
  const std::vector<Look> family = look();
  type("123");

  QTest::mouseClick(form->btnMode, Qt::LeftButton);
  EXPECT_EQ(form->desk().mode(), tavelorin::Mode::kBusiness);
  EXPECT_EQ(form->edtNum->geometry(), QRect(112, 48, 1, 1));
  EXPECT_EQ(form->edtNum->text(), "");
  EXPECT_EQ(form->childAt(150, 60), form->edtNum2);
  for (ui::Label* label : {form->lblSa1num, form->lblSa1, form->lblSa4num, form->lblSa4}) {
    EXPECT_FALSE(label->isVisible());
  }
  EXPECT_EQ(form->btnGo->caption(), sj("クリア(&C)"));
  EXPECT_EQ(form->lblMode->text(), sj("ビジネスモード"));
  EXPECT_EQ(form->lblMode->colour(), ui::kGrey);
  EXPECT_EQ(form->lblMode->font_colour(), ui::kWhite);
  EXPECT_EQ(form->lblHint->text(), sj("一の位から入力"));
  EXPECT_TRUE(form->lblHint->font_bold());
  EXPECT_EQ(form->lblMode->geometry().x(), 32);
  EXPECT_EQ(focused(), form->edtNum);

  QTest::mouseClick(form->btnMode, Qt::LeftButton);
  EXPECT_EQ(form->desk().mode(), tavelorin::Mode::kFamily);
  EXPECT_EQ(look(), family);
  EXPECT_EQ(focused(), form->edtNum);
  EXPECT_TRUE(sound.played.empty());
}

// The focus stays in the card field: only the announcement tells a screen reader
// the new mode, by the key or by a click.
TEST_F(Mode, TheNewModeIsAnnounced) {
  key(Qt::Key_M, Qt::AltModifier);
  QTest::mouseClick(form->btnMode, Qt::LeftButton);
  key(Qt::Key_M, Qt::AltModifier);
  EXPECT_EQ(announced, (std::vector<std::string>{sj("ビジネスモード"), sj("ファミリーモード"),
                                                 sj("ビジネスモード")}));
}

// Each way into business mode starts a card that its first digit counts, whatever
// was typed before: digits in family mode, or a card counted in business mode and
// left by a switch to family mode.
TEST_F(Mode, EachWayIntoBusinessModeCountsTheNextCardAtItsFirstDigit) {
  type("123");
  QTest::mouseClick(form->btnMode, Qt::LeftButton);
  type("7");
  EXPECT_EQ(form->lblSumCount->text(), "1");
  type("2");
  EXPECT_EQ(form->lblSumCount->text(), "1");
  EXPECT_EQ(form->lblCount4->text(), "1");

  QTest::mouseClick(form->btnMode, Qt::LeftButton);
  EXPECT_EQ(form->edtNum2->text(), "");
  EXPECT_EQ(form->lblSumCount->text(), "1");
  EXPECT_EQ(form->lblCount4->text(), "1");
  QTest::mouseClick(form->btnMode, Qt::LeftButton);
  type("5");
  EXPECT_EQ(form->lblSumCount->text(), "2");
  type("4");
  EXPECT_EQ(form->lblSumCount->text(), "2");
}

// Keys at the window, one row a sequence typed without pauses: "alt+x" is Alt with
// the key x, anything else is typed. An accelerator acts before the next key, by the
// caption of that moment; any other Alt+key changes nothing. The focus stays in the
// card field throughout.
TEST_F(Mode, AltKeysAtTheWindow) {
  struct Case {
    bool business;  // the mode the row starts in
    const char* keys;
    const char* field;    // edtNum afterwards
    const char* display;  // edtNum2 afterwards
    tavelorin::Mode mode;
    const char* cards;  // the card tally
  };
  using enum tavelorin::Mode;
  const Case cases[] = {
      {false, "12345 alt+c", "12345", "", kFamily, "0"},
      {false, "12345 alt+5", "12345", "", kFamily, "0"},
      {false, "12345 alt+m", "", "", kBusiness, "0"},
      {false, "123456 alt+g", "123456", "", kFamily, "1"},
      {false, "123456 alt+g alt+r", "123456", "", kFamily, "0"},
      // Typed on at once after the switch: nothing is lost, and the family-mode
      // letter means nothing in business mode.
      {false, "alt+m 7", "7", "7", kBusiness, "1"},
      {false, "alt+m 7 alt+g", "7", "7", kBusiness, "1"},
      {false, "alt+m 7 alt+c 2", "2", "2", kBusiness, "2"},
      {true, "7 alt+g", "7", "7", kBusiness, "1"},
      {true, "7 alt+5", "7", "7", kBusiness, "1"},
      {true, "72 alt+c", "", "", kBusiness, "1"},
      {true, "7 alt+m 123456 alt+g", "123456", "", kFamily, "2"},
      {true, "alt+m alt+c", "", "", kFamily, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    form.reset();
    dialog.reset();
    start();
    if (c.business) QTest::mouseClick(form->btnMode, Qt::LeftButton);
    std::istringstream keys(c.keys);
    for (std::string token; keys >> token;) {
      if (token.starts_with("alt+")) {
        key(static_cast<Qt::Key>(QChar(token.back()).toUpper().unicode()), Qt::AltModifier);
      } else {
        type(token.c_str());
      }
    }
    EXPECT_EQ(form->edtNum->text(), c.field);
    EXPECT_EQ(form->edtNum2->text(), c.display);
    EXPECT_EQ(form->desk().mode(), c.mode);
    EXPECT_EQ(form->lblSumCount->text(), c.cards);
    EXPECT_EQ(focused(), form->edtNum);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
}

}  // namespace
