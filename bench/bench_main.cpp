// Entry of tavelorin_bench. Kept apart from the benchmark sources so that a
// benchmark needing program-wide set-up (an application object) can extend it.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
