#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>

namespace ui {
namespace {

// test_main ran init_application.
TEST(Application, TitleAndStyle) {
  EXPECT_EQ(QApplication::applicationDisplayName(), "Tavelorin");
  EXPECT_EQ(QApplication::style()->name(), "fusion");
}

}  // namespace
}  // namespace ui
