#pragma once
// What the window benchmarks share: the application object and a sound service
// that plays nothing, so that a benchmark times the window and not the sound server.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <string>

#include "platform/application.h"
#include "platform/sound.h"

namespace bench {

// The benchmarks' entry is shared, so the application object is made on first
// use and kept to the end of the process.
inline void ensure_application() {
  if (QApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The windows keep their places in a settings file: not the user's.
  static QTemporaryDir settings;
  qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
  static int argc = 1;
  static char name[] = "tavelorin_bench";
  static char* argv[] = {name, nullptr};
  auto* app = new QApplication(argc, argv);
  ui::init_application(*app);
}

class SilentSound : public ui::SoundService {
 public:
  void play(const std::string& name) override { benchmark::DoNotOptimize(name.data()); }
};

}  // namespace bench
