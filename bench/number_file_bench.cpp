// What a huge number.dat costs the loader: a one-gigabyte file of one line (a
// sparse file, so it takes no disk and no time to make) read by LoadNumberFile
// in a forked child. Reported per run: the child's peak resident memory, and
// what it still holds after a valid number.dat has been loaded in its place.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "numbers/numbers.h"

namespace {

namespace fs = std::filesystem;

constexpr off_t kHugeFileBytes = off_t{1} << 30;

// Resident memory of this process in KiB.
long resident_kib() {
  long pages_total = 0;
  long pages_resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return -1;
  if (std::fscanf(statm, "%ld %ld", &pages_total, &pages_resident) != 2) pages_resident = -1;
  std::fclose(statm);
  return pages_resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The child's part: load the huge file as the start-up does, then a valid one;
// writes the memory still held afterwards into `report`.
[[noreturn]] void load_in_child(int report) {
  tavelorin::WinningNumbers numbers;
  try {
    numbers.LoadNumberFile();
    if (numbers.NumbersComplete != 0) numbers.ParseNumbers();
  } catch (const std::exception&) {
    // Refusing the file is a result too; its cost is what is measured.
  }
  tavelorin::SaveNumberFile({"123456", "654321", "12345", "2468", "8642", "07", "27", "43"});
  numbers.LoadNumberFile();
  numbers.ParseNumbers();
  const long held = resident_kib();
  const bool sent = write(report, &held, sizeof held) == sizeof held;
  _exit(sent ? 0 : 1);
}

void BM_LoadOneGigabyteLine(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "tavelorin-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return state.SkipWithError("no temporary directory");
  const fs::path directory = pattern;
  const fs::path previous = fs::current_path();
  fs::current_path(directory);

  double peak_mib = 0;
  double held_mib = 0;
  for (auto _ : state) {
    {
      // All zero bytes: no CR and no Ctrl-Z, so the whole file is line 1.
      std::ofstream(tavelorin::kNumberFileName, std::ios::binary | std::ios::trunc);
    }
    if (truncate(tavelorin::kNumberFileName, kHugeFileBytes) != 0) {
      state.SkipWithError("cannot make the huge file");
      break;
    }
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    const pid_t child = fork();
    if (child == 0) {
      close(pipe_ends[0]);
      load_in_child(pipe_ends[1]);
    }
    close(pipe_ends[1]);
    long held_kib = -1;
    const bool reported = read(pipe_ends[0], &held_kib, sizeof held_kib) == sizeof held_kib;
    close(pipe_ends[0]);
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0 || !reported) {
      state.SkipWithError("the loading child failed");
      break;
    }
    peak_mib = static_cast<double>(usage.ru_maxrss) / 1024;  // ru_maxrss is in KiB
    held_mib = static_cast<double>(held_kib) / 1024;
  }
  state.counters["peak_rss_MiB"] = peak_mib;
  state.counters["held_after_valid_MiB"] = held_mib;

  fs::current_path(previous);
  fs::remove_all(directory);
}
BENCHMARK(BM_LoadOneGigabyteLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
