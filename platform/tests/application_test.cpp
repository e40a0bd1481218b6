#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QStyle>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "platform/sound.h"

namespace ui {
namespace {

// test_main ran init_application.
TEST(Application, TitleAndStyle) {
  EXPECT_EQ(QApplication::applicationDisplayName(), "Tavelorin");
  EXPECT_EQ(QApplication::style()->name(), "fusion");
}

// Without a sound server (CI) every request fails inside libcanberra; the service
// must stay quiet about it and return at once, with a file of the name or without.
TEST(DesktopSound, ReturnsAtOnceAndNeverFails) {
  QTemporaryDir directory;
  ASSERT_TRUE(directory.isValid());
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(directory.path().toStdString());
  std::ofstream("win2.wav") << "not really a wave file";

  QElapsedTimer timer;
  timer.start();
  {
    const auto sound = make_desktop_sound();
    for (const char* name : {"win1", "win2", "loss", "loss"}) sound->play(name);
  }
  std::filesystem::current_path(previous);
  EXPECT_LT(timer.elapsed(), 2000);
}

}  // namespace
}  // namespace ui
