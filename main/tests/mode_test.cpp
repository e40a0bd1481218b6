// The mode switch, and the buttons' accelerators.
#include <QTest>

#include "main/main_layout.h"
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
  EXPECT_EQ(form->Mode, 0);
  EXPECT_EQ(form->CardCounted, 0);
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
  EXPECT_EQ(form->Mode, 1);
  EXPECT_EQ(look(), family);
  EXPECT_EQ(focused(), form->edtNum);
  EXPECT_TRUE(sound.played.empty());
}

TEST_F(Mode, CardCountedIsResetOnlyOnTheWayIntoBusinessMode) {
  QTest::mouseClick(form->btnMode, Qt::LeftButton);
  type("72");
  QTest::mouseClick(form->btnMode, Qt::LeftButton);
  EXPECT_EQ(form->CardCounted, 1);
  EXPECT_EQ(form->edtNum2->text(), "");
  EXPECT_EQ(form->lblSumCount->text(), "1");
  EXPECT_EQ(form->lblCount4->text(), "1");
  QTest::mouseClick(form->btnMode, Qt::LeftButton);
  EXPECT_EQ(form->CardCounted, 0);
}

TEST_F(Mode, Accelerators) {
  type("123456");
  key(Qt::Key_G, Qt::AltModifier);
  QTRY_COMPARE(form->lblSumCount->text(), std::string("1"));

  key(Qt::Key_R, Qt::AltModifier);
  QTRY_COMPARE(form->lblSumCount->text(), std::string("0"));

  key(Qt::Key_M, Qt::AltModifier);
  QTRY_COMPARE(form->Mode, std::uint8_t{0});
  QTRY_COMPARE(focused(), static_cast<QWidget*>(form->edtNum));

  type("7");
  EXPECT_EQ(form->CardCounted, 1);
  key(Qt::Key_C, Qt::AltModifier);
  QTRY_COMPARE(form->CardCounted, std::uint8_t{0});
  EXPECT_EQ(form->edtNum->text(), "");
}

}  // namespace
