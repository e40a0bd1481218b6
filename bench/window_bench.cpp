// One business-mode keystroke through the real main window, offscreen: the key
// event, edtNumChange, the labels it writes and the completion sound request.
#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

#include "bench/window_bench_support.h"
#include "main/main.h"
#include "number/number.h"
#include "numbers/numbers.h"
#include "platform/application.h"
#include "platform/desktop_sound.h"
#include "platform/messages.h"

namespace {

using bench::ensure_application;
using bench::KeystrokeTimes;
using bench::SilentSound;
using bench::WorkingFolder;

// Types the sixth digit of 000027 (class 4 wins: the completion sound "win1") and
// deletes it again (five digits: class 1 still open, no sound), over and over.
void business_keystrokes(benchmark::State& state, ui::SoundService& sound) {
  ensure_application();
  WorkingFolder folder;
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
