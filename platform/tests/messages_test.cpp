/*
 * Checks show_message and show_error_report. answer_next_box answers the next box and copies its
 * title, text, icon and button count into a SeenBox. A plain message has no icon and one button,
 * and leaves the window active again. A report gets a full stop and the critical icon. An overlong
 * report is cut to 1900–2000 characters, keeping both ends around a single ellipsis.
 */
#include "platform/messages.h"

#include <gtest/gtest.h>

#include "platform/tests/window_fixture.h"
#include "runtime/cp932.h"

namespace ui {
namespace {

using tavelorin::cp932;

TEST(MessageBoxes, ThePlainBoxAndTheErrorReport) {
  QWidget window;
  testing::show_active(window);
  const auto shown_before = messages_shown();
  testing::SeenBox seen;

  // Must be armed before each box, since each call answers only the next one.
  testing::answer_next_box(seen);
  show_message(cp932("6ケタの数字を入力してください"));
  EXPECT_EQ(seen.title, "Tavelorin");
  EXPECT_EQ(seen.text, QString::fromUtf8("6ケタの数字を入力してください"));
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
  EXPECT_EQ(seen.buttons, 1);
  EXPECT_EQ(QApplication::activeWindow(), &window) << "the window is active again";

  testing::answer_next_box(seen);
  show_error_report(cp932("ﾌｧｲﾙが見つかりません"));
  EXPECT_EQ(seen.text, QString::fromUtf8("ﾌｧｲﾙが見つかりません."));
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.title, "Tavelorin");

  // A megabyte line of a hand-edited file: the box shows the quoted text's two
  // ends and the whole of the message's words.
  testing::answer_next_box(seen);
  // The quoted text is about a million characters long. The expectations check the first and last
  // digits and the full message words around the cut.
  show_error_report("'1" + std::string(1'000'000, '9') + cp932("2' は整数ではありません"));
  EXPECT_LE(seen.text.size(), 2000);
  EXPECT_GE(seen.text.size(), 1900);
  EXPECT_TRUE(seen.text.startsWith(QStringLiteral("'1999")));
  EXPECT_TRUE(seen.text.endsWith(QString::fromUtf8("9992' は整数ではありません.")));
  EXPECT_EQ(seen.text.count(QChar(0x2026)), 1) << "one mark where the middle was left out";
  EXPECT_EQ(messages_shown(), shown_before + 3);
}

}  // namespace
}  // namespace ui
