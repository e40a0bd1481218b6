// Memory over many cards: types card after card into the real main window
// (offscreen) in one mode, the record window open beside it, the record kept in
// a journal and the event loop running after each card, and prints what each
// recorded card costs after the first count of cards and after the second.
//
//   tavelorin_soak family|business consecutive|random [FIRST [LAST]]
//                                                       (default 1000 and 100000)
//
// Consecutive cards are 1, 2, 3, ...; random ones are drawn evenly from 1 to
// 999999 from a fixed seed, so that two runs type the same cards. The
// cost of a card is the growth beyond the flat soak: the resident set (and its
// anonymous part, the heap) after FIRST or LAST cards, less the same after a
// warm-up of the same kind of cards that was then cleared from the record
// (記録を消去). The warm-up pays what the first cards pay once (glyphs, the
// view, code paged in), so what is left grows with the record. One row is
// printed for each count, and the exit status is 3 when a row's card costs more
// than 64 bytes of resident memory:
//   mode      numbers      cards   RSS MB   B/card   heap B/card
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "bench/window_bench_support.h"
#include "main/main.h"
#include "number/number.h"
#include "numbers/numbers.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/sound.h"
#include "record/journal.h"
#include "record_window/record_model.h"
#include "record_window/record_window.h"

namespace {

constexpr long kWarmUpCards = 200;
// The event loop runs (and the windows paint) after every card, or after every
// SOAK_PAINT_EVERY cards: painting the table is most of a card's time offscreen,
// and running the loop less often changes what the record holds in no way.
long cards_a_paint() {
  const char* every = std::getenv("SOAK_PAINT_EVERY");
  return every != nullptr && std::atol(every) > 0 ? std::atol(every) : 1;
}

// A figure of /proc/self/status or smaps_rollup in kB ("VmRSS:", "Anonymous:").
long proc_kb(const char* file, const std::string& key) {
  std::ifstream status(file);
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
  }
  return -1;
}

struct Memory {
  long resident_kb = proc_kb("/proc/self/status", "VmRSS:");
  long anonymous_kb = proc_kb("/proc/self/smaps_rollup", "Anonymous:");
};

// The card numbers typed, 1 to 999999.
class Cards {
 public:
  explicit Cards(bool random) : random_(random) {}
  long next() { return random_ ? spread_(engine_) : ++last_ % 999999 + 1; }

 private:
  bool random_;
  long last_ = -1;
  std::mt19937_64 engine_{20270115};
  std::uniform_int_distribution<long> spread_{1, 999999};
};

// One card, typed as the user types it into the card field: six digits and
// Enter, which checks the card in family mode and clears it in business mode
// (the digits then go in from the ones place, but any six digits serve).
void type_card(TfomMain& form, long number) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%06ld", number);
  QTest::keyClicks(form.edtNum, digits);
  QTest::keyClick(form.edtNum, Qt::Key_Return);
  static const long every = cards_a_paint();
  static long typed = 0;
  if (++typed % every == 0) QCoreApplication::processEvents();
}

// What a recorded card may cost beyond the flat soak, in bytes of resident memory.
constexpr double kBytesACard = 64;

// Prints the row of one count; returns whether its cards stay within kBytesACard.
bool print_row(const std::string& mode, const char* numbers, long cards, const Memory& flat,
               const Memory& now) {
  const double a_card = (now.resident_kb - flat.resident_kb) * 1024.0 / static_cast<double>(cards);
  const bool within = a_card <= kBytesACard;
  std::printf("%-9s %-12s %7ld %8.1f %8.0f %12.0f%s\n", mode.c_str(), numbers, cards,
              now.resident_kb / 1024.0, a_card,
              (now.anonymous_kb - flat.anonymous_kb) * 1024.0 / static_cast<double>(cards),
              within ? "" : "  over 64 B a card");
  return within;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const std::string order = argc > 2 ? argv[2] : "";
  const long first = argc > 3 ? std::atol(argv[3]) : 1000;
  const long last = argc > 4 ? std::atol(argv[4]) : 100000;
  if ((mode != "family" && mode != "business") || (order != "consecutive" && order != "random") ||
      first < 1 || last < first) {
    std::fprintf(stderr,
                 "usage: tavelorin_soak family|business consecutive|random [FIRST [LAST]]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  ui::init_application(app);

  bench::WorkingFolder folder;
  long reports = 0;
  ui::set_error_report_handler([&reports](const std::string&) { ++reports; });
  ui::set_message_box_handler([&reports](const std::string&) { ++reports; });
  ui::set_yes_no_handler([](const std::string&) { return true; });

  tavelorin::WinningNumbers numbers;
  bench::SilentSound sound;
  TfomNumber dialog;
  TfomMain form(numbers, dialog, sound);
  // The record kept as the program keeps it, in a journal of this run's own.
  tavelorin::Journal journal(folder.path("state").toStdString());
  form.keep_record(journal);
  form.show();
  form.activateWindow();
  if (!QTest::qWaitForWindowActive(&form)) return 1;
  if (mode == "business") form.btnModeClick();
  form.btnRecordClick();
  TfomRecord& record = *form.record_window();
  if (!QTest::qWaitForWindowExposed(&record)) return 1;
  form.activateWindow();
  if (!QTest::qWaitForWindowActive(&form)) return 1;

  Cards cards(order == "random");
  for (long i = 0; i < kWarmUpCards; ++i) type_card(form, cards.next());
  record.btnClearClick();
  QCoreApplication::processEvents();
  const Memory flat;

  long typed = 0;
  for (; typed < first; ++typed) type_card(form, cards.next());
  const Memory after_first;
  for (; typed < last; ++typed) type_card(form, cards.next());
  const Memory after_last;

  const std::string counted = form.lblSumCount->text();
  const std::size_t recorded = form.desk().sitting().size();
  const bool kept = form.desk().sitting().keeping() == tavelorin::RecordKeeping::kKept;
  if (reports != 0 || !kept || counted != std::to_string(kWarmUpCards + last) ||
      recorded != static_cast<std::size_t>(last) ||
      record.model().rowCount() != static_cast<int>(last)) {
    std::fprintf(stderr,
                 "%s: the cards did not go through (%ld reports, %s counted, %zu recorded, %s)\n",
                 mode.c_str(), reports, counted.c_str(), recorded, kept ? "kept" : "not kept");
    return 1;
  }
  const bool first_within = print_row(mode, order.c_str(), first, flat, after_first);
  const bool last_within = print_row(mode, order.c_str(), last, flat, after_last);
  return first_within && last_within ? 0 : 3;
}
