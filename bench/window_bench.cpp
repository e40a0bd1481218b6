// One business-mode keystroke through the real main window, offscreen: the key
// event, edtNumChange, the labels it writes and the completion sound request.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "main/main.h"
#include "number/number.h"
#include "numbers/numbers.h"
#include "platform/application.h"
#include "platform/messages.h"
#include "platform/sound.h"

namespace {

// The benchmarks' entry is shared, so the application object is made on first
// use and kept to the end of the process.
void ensure_application() {
  if (QApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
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

void BM_BusinessKeystrokeThroughWindow(benchmark::State& state) {
  ensure_application();
  QTemporaryDir directory;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(directory.path());
  tavelorin::SaveNumberFile({"123456", "654321", "12345", "2468", "8642", "07", "27", "43"});
  ui::set_error_report_handler([&state](const std::string&) { state.SkipWithError("error"); });
  {
    tavelorin::WinningNumbers numbers;
    SilentSound sound;
    TfomNumber dialog;
    TfomMain form(numbers, dialog, sound);
    form.show();
    form.btnModeClick();
    QTest::keyClicks(form.edtNum, "72000");
    if (form.Mode != 0 || form.edtNum2->text() != "00027") {
      state.SkipWithError("the window is not in business mode with five digits typed");
    }
    for (auto _ : state) {
      // The sixth digit decides class 1 and requests the completion sound; the
      // deletion runs the check again at five digits.
      QTest::keyClick(form.edtNum, Qt::Key_0);
      QTest::keyClick(form.edtNum, Qt::Key_Backspace);
    }
    state.SetItemsProcessed(state.iterations() * 2);
  }
  ui::set_error_report_handler(nullptr);
  QDir::setCurrent(previous);
}
BENCHMARK(BM_BusinessKeystrokeThroughWindow);

}  // namespace
