/*
 * Checks how Label sizes itself. When the text changes, it refits to the text's width and font
 * height, keeping the right edge if right-aligned and the left edge otherwise. Going back to the
 * text it was laid out with restores the layout's bounds. A fixed-size label never moves. Text
 * shows as plain text. Colours and the Gothic faces resolve as the layout asks.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "platform/controls.h"
#include "platform/form.h"
#include "runtime/cp932.h"

namespace ui {
namespace {

using tavelorin::cp932;

class LabelTest : public ::testing::Test {
 protected:
  Form form{"fomTest"};
  Label label{&form, "lblTest"};

  // Gives the label its layout: the initial text, then the bounds of the table.
  void lay_out(Alignment alignment, const char* text, QRect bounds) {
    label.set_alignment(alignment);
    label.set_text(cp932(text));
    set_bounds(&label, bounds.x(), bounds.y(), bounds.width(), bounds.height());
  }
  // Measured in the label's current font, so expectations follow whichever face is installed.
  int text_width(const char* text) const {
    return QFontMetrics(label.font()).horizontalAdvance(QString::fromUtf8(text));
  }
};

// Setting the same text again does not refit, so the 6x12 layout size holds.
TEST_F(LabelTest, TheLayoutsGeometryHoldsUntilTheTextChanges) {
  lay_out(Alignment::Right, "0", QRect(43, 216, 6, 12));
  label.set_text(cp932("0"));
  EXPECT_EQ(label.geometry(), QRect(43, 216, 6, 12));
}

// The right edge is 43 + 6 = 49. After "12345", x becomes 49 minus the text's width.
TEST_F(LabelTest, AutoSizeKeepsTheRightEdgeWhenRightAligned) {
  lay_out(Alignment::Right, "0", QRect(43, 216, 6, 12));
  label.set_text("12345");
  EXPECT_EQ(label.width(), text_width("12345"));
  EXPECT_EQ(label.x() + label.width(), 49);
  EXPECT_EQ(label.y(), 216);
  label.set_text("");  // an empty label keeps its edge too
  EXPECT_EQ(label.x() + label.width(), 49);
}

// Height becomes the font's line height, not the layout's 21.
TEST_F(LabelTest, AutoSizeKeepsTheLeftEdgeOtherwise) {
  for (const auto alignment : {Alignment::Left, Alignment::Centre}) {
    lay_out(alignment, "ファミリーモード", QRect(32, 8, 145, 21));
    label.set_text(cp932("ビジネスモード・長い"));
    EXPECT_EQ(label.geometry(), QRect(32, 8, text_width("ビジネスモード・長い"),
                                      QFontMetrics(label.font()).height()));
  }
}

// Bold refits to the wider weight. Returning to the layout text and normal weight restores 145x21
// exactly, not the narrower measured width.
TEST_F(LabelTest, ItsLayoutTextTakesTheLayoutsSizeAgain) {
  // The substitute face draws the mode label narrower than its 145 pixels.
  lay_out(Alignment::Left, "ファミリーモード", QRect(32, 8, 145, 21));
  label.set_text(cp932("ビジネスモード"));
  label.set_font_bold(true);  // refits in the new weight
  EXPECT_EQ(label.width(), text_width("ビジネスモード"));
  label.set_text(cp932("ファミリーモード"));
  label.set_font_bold(false);
  EXPECT_EQ(label.geometry(), QRect(32, 8, 145, 21));

  // Here set_text("0") comes before set_bounds, so "0" is tally's layout text, and returning to it
  // restores 43,216,6,12.
  Label tally(&form, "lblCount1");
  tally.set_alignment(Alignment::Right);
  tally.set_text("0");
  set_bounds(&tally, 43, 216, 6, 12);
  tally.set_text("12345");
  EXPECT_EQ(tally.x() + tally.width(), 49);
  tally.set_text("0");
  EXPECT_EQ(tally.geometry(), QRect(43, 216, 6, 12));
}

// Auto-size is turned off before the layout, so the later text cannot refit it.
TEST_F(LabelTest, AFixedSizeLabelKeepsItsBounds) {
  label.set_auto_size(false);
  lay_out(Alignment::Centre, "", QRect(64, 144, 80, 30));
  label.set_text(cp932("おしい"));
  EXPECT_EQ(label.geometry(), QRect(64, 144, 80, 30));
  EXPECT_EQ(label.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// "&" is not a mnemonic and "<b>" is not markup. QLabel holds the text unescaped, and the width
// covers every character.
TEST_F(LabelTest, ShowsAmpersandsAndMarkupAsTheyAre) {
  label.set_text("R&D <b>");
  EXPECT_EQ(label.QLabel::text(), "R&D <b>");
  EXPECT_EQ(label.width(), text_width("R&D <b>"));
  EXPECT_EQ(label.textFormat(), Qt::PlainText);
  EXPECT_EQ(label.text(), "R&D <b>");
}

TEST_F(LabelTest, ColoursAndStyle) {
  EXPECT_FALSE(label.autoFillBackground()) << "no background of its own by default";
  label.set_colour(kWhite);
  label.set_font_colour(kRed);
  label.set_font_bold(true);
  EXPECT_TRUE(label.autoFillBackground());
  EXPECT_EQ(label.palette().color(QPalette::Window), QColor(Qt::white));
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_TRUE(label.font().bold());
  EXPECT_EQ(label.colour(), kWhite);
  EXPECT_EQ(label.font_colour(), kRed);

  // kNoColour turns off autoFillBackground, so the parent's background paints behind the label.
  label.set_colour(kNoColour);  // the window's shows through again
  label.set_font_bold(false);
  EXPECT_FALSE(label.autoFillBackground());
  EXPECT_FALSE(label.font_bold());
}

// The size is taken in pixels. QFontInfo reports the IPA face that actually resolves for each
// Gothic constant.
TEST_F(LabelTest, FontOfTheLayoutWithTheJapaneseGothicFace) {
  set_font(&label, Font{kPGothic, 21, true, kYellow});
  EXPECT_EQ(label.font().pixelSize(), 21);
  EXPECT_TRUE(label.font_bold());
  EXPECT_EQ(label.font_colour(), kYellow);
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0xFF, 0xFF, 0x00));
  EXPECT_EQ(QFontInfo(label.font()).family(), "IPAPGothic");
  set_font(&label, Font{kGothic, 27});
  EXPECT_EQ(QFontInfo(label.font()).family(), "IPAGothic");
}

}  // namespace
}  // namespace ui
