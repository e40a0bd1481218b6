// Writes a record of COUNT cards into a journal in FOLDER, as a sitting would
// have left it, for the start-up benchmark: random six-digit cards checked in
// family mode, every tenth a business card of two digits, under the drawing
// of the benchmark's number.dat.
//   journal_fixture FOLDER COUNT
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "record/drawing.h"
#include "record/journal.h"

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: journal_fixture FOLDER COUNT\n");
    return 2;
  }
  const long count = std::strtol(argv[2], nullptr, 10);
  tavelorin::Sitting sitting;
  tavelorin::Journal journal(argv[1]);
  journal.open(sitting);
  if (journal.keeping() != tavelorin::RecordKeeping::kKept || !sitting.empty()) {
    std::fprintf(stderr, "journal_fixture: %s is no empty journal that can be kept\n",
                 journal.path().c_str());
    return 1;
  }
  sitting.set_drawing(
      tavelorin::parse_drawing({"123456", "654321", "12345", "1234", "4321", "07", "27", "43"}));
  std::mt19937 random(1);
  std::uniform_int_distribution<std::int32_t> card(1, 999999);
  std::uniform_int_distribution<int> digit(0, 9);
  const std::int64_t start = 1'800'000'000;
  for (long i = 0; i < count; ++i) {
    if (i % 10 == 9) {
      const std::string display = {static_cast<char>('0' + digit(random)),
                                   static_cast<char>('0' + digit(random))};
      const tavelorin::CardNumber number = tavelorin::business_number(display);
      sitting.add_business(
          display, tavelorin::business_verdicts(sitting.drawing().win_tail, number), start + i);
    } else {
      sitting.add_family(card(random), start + i);
    }
  }
  return journal.take_message().empty() && sitting.size() == static_cast<std::size_t>(count) ? 0
                                                                                             : 1;
}
