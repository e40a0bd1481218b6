// Memory over many cards: types card after card into the real main window
// (offscreen) in one mode, the event loop running after each, and prints the
// resident set after the first count of cards and after the second. Memory that
// stays flat shows as two close figures.
//   tavelorin_soak family|business [FIRST [LAST]]     (default 1000 and 100000)
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "main/main.h"
#include "number/number.h"
#include "numbers/numbers.h"
#include "platform/application.h"
#include "platform/messages.h"
#include "platform/sound.h"

namespace {

class SilentSound : public ui::SoundService {
 public:
  void play(const std::string&) override {}
};

// Resident set of this process in kB, from /proc/self/status.
long resident_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// One card, typed as the user types it: six digits and Enter, which checks the
// card in family mode and clears it in business mode (the digits then go in from
// the ones place, but any six digits serve).
void type_card(long number) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%06ld", number % 999999 + 1);
  QTest::keyClicks(QApplication::focusWidget(), digits);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const long first = argc > 2 ? std::atol(argv[2]) : 1000;
  const long last = argc > 3 ? std::atol(argv[3]) : 100000;
  if ((mode != "family" && mode != "business") || first < 1 || last < first) {
    std::fprintf(stderr, "usage: tavelorin_soak family|business [FIRST [LAST]]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  ui::init_application(app);

  QTemporaryDir directory;
  QDir::setCurrent(directory.path());
  tavelorin::SaveNumberFile({"123456", "654321", "12345", "2468", "8642", "07", "27", "43"});
  long reports = 0;
  ui::set_error_report_handler([&reports](const std::string&) { ++reports; });
  ui::set_message_box_handler([&reports](const std::string&) { ++reports; });

  tavelorin::WinningNumbers numbers;
  SilentSound sound;
  TfomNumber dialog;
  TfomMain form(numbers, dialog, sound);
  form.show();
  form.activateWindow();
  if (!QTest::qWaitForWindowActive(&form)) return 1;
  if (mode == "business") form.btnModeClick();

  long cards = 0;
  for (; cards < first; ++cards) type_card(cards);
  const long rss_first = resident_kb();
  for (; cards < last; ++cards) type_card(cards);
  const long rss_last = resident_kb();

  const std::string counted = form.lblSumCount->text();
  if (reports != 0 || counted != std::to_string(last)) {
    std::fprintf(stderr, "%s: the cards did not go through (%ld reports, %s counted)\n",
                 mode.c_str(), reports, counted.c_str());
    return 1;
  }
  std::printf("%-8s  RSS after %ld cards: %.1f MB, after %ld: %.1f MB (%+.0f bytes a card)\n",
              mode.c_str(), first, rss_first / 1024.0, last, rss_last / 1024.0,
              (rss_last - rss_first) * 1024.0 / static_cast<double>(last - first));
  return 0;
}
