#include "platform/application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

#include "platform/text.h"

namespace ui {
namespace {

// test_main set the application up as the program's main does.

// A font made anywhere with a layout's Windows face draws in the Gothic face
// Debian ships in its place (fonts-ipafont-gothic), not in a fallback.
TEST(Application, TheLayoutsWindowsFacesDrawInTheInstalledGothicFaces) {
  struct Case {
    const char* layout_face;
    const char* drawn_face;
  };
  const Case cases[] = {{"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ ゴシック", "IPAGothic"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout_face);
    EXPECT_EQ(QFontInfo(QFont(from_utf8(c.layout_face))).family(), c.drawn_face);
  }
}

// One look on every desktop: Fusion with its own colours, whatever the desktop's
// theme (its window and button grey is 239, 239, 239).
TEST(Application, OneLookOnEveryDesktop) {
  EXPECT_EQ(QApplication::style()->name(), "fusion");
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(239, 239, 239));
  EXPECT_EQ(QApplication::palette().color(QPalette::Button), QColor(239, 239, 239));
  EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), QColor(Qt::black));
}

// Qt's own buttons speak Japanese as the windows do, whatever the locale (the
// tests run in C.UTF-8): a question's Yes and No are はい and いいえ with their
// access letters, Cancel is キャンセル.
TEST(Application, QtsOwnButtonsAreJapaneseWhateverTheLocale) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Yes)->text(), from_utf8("はい(&Y)"));
  EXPECT_EQ(box.button(QMessageBox::No)->text(), from_utf8("いいえ(&N)"));
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), from_utf8("キャンセル"));
}

}  // namespace
}  // namespace ui
