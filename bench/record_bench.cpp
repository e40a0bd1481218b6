// The record window on a large sitting, offscreen: opening it, toggling あたりのみ,
// a 連番 set of 1000, and saving the record as CSV. The targets: 100 ms, 50 ms,
// 20 ms and 200 ms on a record of 10^5 cards.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <memory>
#include <utility>

#include "bench/window_bench_support.h"
#include "platform/accessibility.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/sound.h"
#include "record_window/record_model.h"
#include "record_window/record_window.h"

namespace {

constexpr int kCards = 100000;

using bench::ensure_application;
using bench::SilentSound;

// Winning numbers of every class, so that about one card in twenty wins something.
tavelorin::WinningNumbers winning() {
  const char* const lines[] = {"123456", "654321", "12345", "2468", "8642", "07", "27", "43"};
  tavelorin::WinningNumbers numbers;
  for (std::size_t i = 0; i < tavelorin::kNumberPlaces.size(); ++i) {
    numbers.NumberLines[static_cast<std::size_t>(tavelorin::kNumberPlaces[i].line)] = lines[i];
  }
  numbers.ParseNumbers();
  return numbers;
}

// A sitting of `cards` family-mode checks, every number twice apart from the
// first 10^3 (so the duplicate marks are at work), a second apart.
tavelorin::Sitting filled(int cards) {
  tavelorin::Sitting sitting;
  sitting.set_drawing(tavelorin::drawing_in_force(winning()));
  for (int i = 0; i < cards; ++i) {
    const auto card = static_cast<std::int32_t>(static_cast<std::int64_t>(i) * 7919 % 90000 + 1);
    sitting.add_family(card, 1'800'000'000 + i);
  }
  return sitting;
}

struct Fixture {
  std::unique_ptr<TfomRecord> make_window() {
    return std::make_unique<TfomRecord>(desk, sound, owner, TfomRecord::Host{});
  }
  bool application = (ensure_application(), true);  // before any widget
  tavelorin::WinningNumbers numbers = winning();
  tavelorin::Desk desk{numbers, filled(kCards)};
  SilentSound sound;
  ui::Form owner{"fomOwner"};
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

void BM_RecordWindowOpen(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    auto window = f.make_window();
    window->open();
    QApplication::processEvents();  // laid out and painted
    benchmark::DoNotOptimize(window->model().rowCount());
    state.PauseTiming();
    window.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RecordWindowOpen)->Unit(benchmark::kMillisecond);

void BM_RecordWinsOnlyToggle(benchmark::State& state) {
  Fixture& f = fixture();
  auto window = f.make_window();
  window->open();
  QApplication::processEvents();
  for (auto _ : state) {
    window->chkWinsOnly->click();
    QApplication::processEvents();
    benchmark::DoNotOptimize(window->model().rowCount());
  }
  if (window->chkWinsOnly->checked()) window->chkWinsOnly->click();
}
BENCHMARK(BM_RecordWinsOnlyToggle)->Unit(benchmark::kMillisecond);

void BM_RecordNumberSet1000(benchmark::State& state) {
  ensure_application();
  const tavelorin::WinningNumbers numbers = winning();
  tavelorin::Desk desk(numbers, filled(kCards));
  SilentSound sound;
  ui::Form owner{"fomOwner"};
  ui::set_announce_handler([](const std::string& text) { benchmark::DoNotOptimize(text.data()); });
  TfomRecord window(desk, sound, owner, TfomRecord::Host{});
  window.open();
  QApplication::processEvents();
  window.edtSetFirst->set_text("100000");
  window.edtSetCount->set_text("1000");
  for (auto _ : state) {
    window.btnSetGoClick();
    QApplication::processEvents();
  }
  ui::set_announce_handler(nullptr);
}
BENCHMARK(BM_RecordNumberSet1000)->Unit(benchmark::kMillisecond);

void BM_RecordSaveCsv(benchmark::State& state) {
  Fixture& f = fixture();
  QTemporaryDir directory;
  const std::string path = QDir(directory.path()).filePath("record.csv").toStdString();
  ui::set_save_path_handler([&path](const std::string&) { return path; });
  ui::set_announce_handler([](const std::string& text) { benchmark::DoNotOptimize(text.data()); });
  auto window = f.make_window();
  for (auto _ : state) window->btnSaveClick();
  ui::set_save_path_handler(nullptr);
  ui::set_announce_handler(nullptr);
}
BENCHMARK(BM_RecordSaveCsv)->Unit(benchmark::kMillisecond);

// Ctrl+C of every row of a record of 10^6 cards, the text handed to the
// clipboard (the window's bound of rows, and its message taken unshown). Run alone for its peak
// memory:
//   /usr/bin/time -v build/bench/tavelorin_bench --benchmark_filter=RecordCopyAll
void BM_RecordCopyAll(benchmark::State& state) {
  ensure_application();
  const tavelorin::WinningNumbers numbers = winning();
  tavelorin::Sitting sitting;
  sitting.set_drawing(tavelorin::drawing_in_force(numbers));
  for (std::int32_t i = 0; i < 1'000'000; ++i)
    sitting.add_family(i % 999'999 + 1, 1'800'000'000 + i);
  tavelorin::Desk desk(numbers, std::move(sitting));
  SilentSound sound;
  ui::Form owner{"fomOwner"};
  TfomRecord window(desk, sound, owner, TfomRecord::Host{});
  window.open();
  QApplication::processEvents();
  window.tblRecord->selectAll();
  ui::set_message_box_handler(
      [](const std::string& text) { benchmark::DoNotOptimize(text.data()); });
  for (auto _ : state) {
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(window.tblRecord, &copy);
    benchmark::DoNotOptimize(QApplication::clipboard()->mimeData());
  }
  ui::set_message_box_handler(nullptr);
}
BENCHMARK(BM_RecordCopyAll)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
