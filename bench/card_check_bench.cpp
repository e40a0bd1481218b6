// The pure checks, without any window: one family-mode card and one
// business-mode keystroke (display reversal and the decisions of its row).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

#include "checks/card_check.h"

namespace tavelorin {
namespace {

// Built through the real table code, as number.dat would give it.
WinningNumbers bench_numbers() {
  WinningNumbers w;
  const char* const lines[kWinningNumbers] = {"123456", "654321", "12345", "2468",
                                              "8642",   "7",      "27",    "43"};
  for (int i = 0; i < kWinningNumbers; ++i) w.NumberLines[kNumberPlaces[i].line] = lines[i];
  w.ParseNumbers();
  return w;
}

void BM_FamilyCheckOneCard(benchmark::State& state) {
  const WinningNumbers w = bench_numbers();
  std::int32_t card = 1;
  for (auto _ : state) {
    FamilyCheck result = check_card(w.WinNo, card);
    benchmark::DoNotOptimize(result);
    card = card % 999999 + 1;
  }
}
BENCHMARK(BM_FamilyCheckOneCard);

// Cycles through the six lengths of typing 7, 2, 0, 0, 0, 0.
void BM_BusinessDecisionStep(benchmark::State& state) {
  const WinningNumbers w = bench_numbers();
  const std::string typed = "720000";
  const std::array<std::int32_t, 7> value_of_length = {0, 7, 27, 27, 27, 27, 27};
  int length = 1;
  for (auto _ : state) {
    std::string display = reverse_cp932(std::string_view(typed).substr(0, length));
    PerClass<Decision> decisions = business_decisions(w.WinTail, length, value_of_length[length]);
    benchmark::DoNotOptimize(display);
    benchmark::DoNotOptimize(decisions);
    length = length % 6 + 1;
  }
}
BENCHMARK(BM_BusinessDecisionStep);

}  // namespace
}  // namespace tavelorin
