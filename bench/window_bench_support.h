#pragma once
// What the window benchmarks share: the application object and a sound service
// that plays nothing, so that a benchmark times the window and not the sound server.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "numbers/numbers.h"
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

// Times every keystroke on its own; the counters give the median and the 99th
// percentile in microseconds, where the mean would hide a sound server's stalls.
// The wall clock counts a keystroke that waits (on a lock, on the sound server)
// or that the scheduler puts off; the thread's CPU time counts only its own work,
// so on a busy machine the two apart tell waiting from being put off.
class KeystrokeTimes {
 public:
  template <typename Keystroke>
  void time(Keystroke keystroke) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = thread_cpu_us();
    keystroke();
    cpu_.push_back(thread_cpu_us() - cpu_start);
    wall_.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  void report(benchmark::State& state) {
    if (wall_.empty()) return;
    state.counters["p50_us"] = percentile(wall_, 0.50);
    state.counters["p99_us"] = percentile(wall_, 0.99);
    state.counters["max_us"] = percentile(wall_, 1.0);
    state.counters["cpu_p99_us"] = percentile(cpu_, 0.99);
  }

 private:
  static double thread_cpu_us() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
  }
  static double percentile(std::vector<double>& times, double fraction) {
    std::sort(times.begin(), times.end());
    return times[static_cast<std::size_t>(fraction * static_cast<double>(times.size() - 1))];
  }

  std::vector<double> wall_;
  std::vector<double> cpu_;
};

// A temporary working directory holding a number.dat of one drawing, made the
// current directory for its lifetime; the previous one is restored after it.
class WorkingFolder {
 public:
  WorkingFolder() : previous_(QDir::currentPath()) {
    QDir::setCurrent(directory_.path());
    tavelorin::SaveNumberFile({"123456", "654321", "12345", "2468", "8642", "07", "27", "43"});
  }
  ~WorkingFolder() { QDir::setCurrent(previous_); }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

  QString path(const QString& name) const { return directory_.filePath(name); }

 private:
  QTemporaryDir directory_;
  QString previous_;
};

class SilentSound : public ui::SoundService {
 public:
  void play(const std::string& name) override { benchmark::DoNotOptimize(name.data()); }
};

}  // namespace bench
