// The keystrokes that enter a card into the record, through the real main
// window offscreen, with the record kept in a journal and without one: family
// 実行 (Enter) and business クリア (Enter). Argument 1: a journal in a state
// folder of the benchmark's own; 0: none, as a window without a journal.
// Run the two interleaved (make bench-keystrokes) and compare their p99.
#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <random>
#include <string>

#include "bench/window_bench_support.h"
#include "main/main.h"
#include "number/number.h"
#include "numbers/numbers.h"
#include "platform/messages.h"
#include "record/journal.h"

namespace {

using bench::ensure_application;
using bench::KeystrokeTimes;
using bench::SilentSound;
using bench::WorkingFolder;

// One keystroke `key` on the card field after `prepare` has typed the card,
// untimed; the record grows by a card each time.
template <typename Prepare>
void recording_keystrokes(benchmark::State& state, bool business, Prepare prepare) {
  ensure_application();
  WorkingFolder folder;
  ui::set_error_report_handler([&state](const std::string&) { state.SkipWithError("error"); });
  ui::set_message_box_handler([&state](const std::string&) { state.SkipWithError("message"); });
  {
    std::unique_ptr<tavelorin::Journal> journal;
    if (state.range(0) != 0) {
      journal = std::make_unique<tavelorin::Journal>(folder.path("state").toStdString());
    }
    tavelorin::WinningNumbers numbers;
    TfomNumber dialog;
    SilentSound sound;
    TfomMain form(numbers, dialog, sound);
    if (journal) form.keep_record(*journal);
    form.show();
    if (journal && form.desk().sitting().keeping() != tavelorin::RecordKeeping::kKept) {
      state.SkipWithError("the journal is not kept");
    }
    if (business) form.btnModeClick();
    QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
    std::mt19937 random(2718);
    KeystrokeTimes times;
    for (auto _ : state) {
      state.PauseTiming();
      prepare(form, random);
      state.ResumeTiming();
      times.time([&form, loop] {
        QTest::keyClick(form.edtNum, Qt::Key_Return);
        emit loop->awake();
      });
      QCoreApplication::sendPostedEvents();
    }
    if (form.desk().sitting().size() != static_cast<std::size_t>(state.iterations())) {
      state.SkipWithError("a keystroke recorded no card");
    }
    state.SetItemsProcessed(state.iterations());
    times.report(state);
  }
  ui::set_message_box_handler(nullptr);
  ui::set_error_report_handler(nullptr);
}

// 実行 on a random six-digit card written into the field.
void BM_FamilyGoRecorded(benchmark::State& state) {
  std::uniform_int_distribution<int> card(1, 999999);
  recording_keystrokes(state, false, [&card](TfomMain& form, std::mt19937& random) {
    form.edtNum->set_text(std::to_string(card(random)));
  });
}
BENCHMARK(BM_FamilyGoRecorded)->ArgName("journal")->Arg(0)->Arg(1)->MinTime(1.0);

// クリア after two random digits typed from the ones place.
void BM_BusinessClearRecorded(benchmark::State& state) {
  std::uniform_int_distribution<int> digit(0, 9);
  recording_keystrokes(state, true, [&digit](TfomMain& form, std::mt19937& random) {
    const std::string digits = {static_cast<char>('0' + digit(random)),
                                static_cast<char>('0' + digit(random))};
    QTest::keyClicks(form.edtNum, QString::fromLatin1(digits));
  });
}
BENCHMARK(BM_BusinessClearRecorded)->ArgName("journal")->Arg(0)->Arg(1)->MinTime(1.0);

}  // namespace
