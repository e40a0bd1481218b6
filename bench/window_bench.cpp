// One business-mode keystroke through the real main window, offscreen: the key
// event, edtNumChange, the labels it writes and the completion sound request.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/window_bench_support.h"
#include "main/main.h"
#include "number/number.h"
#include "numbers/numbers.h"
#include "platform/application.h"
#include "platform/desktop_sound.h"
#include "platform/messages.h"

namespace {

using bench::ensure_application;
using bench::SilentSound;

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

// Types the sixth digit of 000027 (class 4 wins: the completion sound "win1") and
// deletes it again (five digits: class 1 still open, no sound), over and over.
void business_keystrokes(benchmark::State& state, ui::SoundService& sound) {
  ensure_application();
  QTemporaryDir directory;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(directory.path());
  tavelorin::SaveNumberFile({"123456", "654321", "12345", "2468", "8642", "07", "27", "43"});
  ui::set_error_report_handler([&state](const std::string&) { state.SkipWithError("error"); });
  {
    tavelorin::WinningNumbers numbers;
    TfomNumber dialog;
    TfomMain form(numbers, dialog, sound);
    form.show();
    form.btnModeClick();
    QTest::keyClicks(form.edtNum, "72000");
    if (form.desk().mode() != tavelorin::Mode::kBusiness || form.edtNum2->text() != "00027") {
      state.SkipWithError("the window is not in business mode with five digits typed");
    }
    // A keystroke is timed up to the start of the event loop's next turn, whose
    // signal hands the sound request on. The rest of that turn (painting) is
    // left out of the time, but done.
    QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
    KeystrokeTimes times;
    for (auto _ : state) {
      for (const Qt::Key key : {Qt::Key_0, Qt::Key_Backspace}) {
        times.time([&form, key, loop] {
          QTest::keyClick(form.edtNum, key);
          emit loop->awake();
        });
        QCoreApplication::sendPostedEvents();
      }
    }
    state.SetItemsProcessed(state.iterations() * 2);
    times.report(state);
  }
  ui::set_error_report_handler(nullptr);
  QDir::setCurrent(previous);
}

void BM_BusinessKeystrokeThroughWindow(benchmark::State& state) {
  SilentSound sound;
  business_keystrokes(state, sound);
}
BENCHMARK(BM_BusinessKeystrokeThroughWindow);

// The same with the desktop's sound service: run it once with no sound server
// and once with one (make bench-keystrokes does both).
void BM_BusinessKeystrokeWithDesktopSound(benchmark::State& state) {
  const std::unique_ptr<ui::SoundService> sound = ui::make_desktop_sound();
  business_keystrokes(state, *sound);
}
BENCHMARK(BM_BusinessKeystrokeWithDesktopSound)->MinTime(2.0);

}  // namespace
