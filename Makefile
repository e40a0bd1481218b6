# The commands of the README:
#   make run              installs what building and running need, builds the program and
#                         tavelorin-check only (no tests), and starts Tavelorin in this directory
#   make test             installs what is missing, builds everything, and runs every test
#   make install-package  builds the Debian package and installs it with apt
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs in `make fuzz` (CI runs each for 20).
FUZZ_SECONDS ?= 180
JOBS ?= $(shell nproc)
CMAKE_CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# apt needs root: sudo when not root already.
AS_ROOT = $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

.PHONY: all deps configure build run test test-sanitize fuzz bench bench-startup bench-keystrokes bench-cli \
	soak screenshots package install-package format check-format check-format-cxx check-format-python clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@$(CMAKE_CONFIGURE) -DTAVELORIN_TESTS=ON -DTAVELORIN_BENCHMARKS=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# A build tree made by `make test` is kept as it is; a new one leaves the tests out.
run:
	@scripts/install-deps.sh run
	@[ -f $(BUILD)/CMakeCache.txt ] || \
	  $(CMAKE_CONFIGURE) -DTAVELORIN_TESTS=OFF -DTAVELORIN_BENCHMARKS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target tavelorin tavelorin-check
	@scripts/run.sh $(BUILD)/main/tavelorin

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer (CI runs it too).
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVELORIN_SANITIZE=ON -DTAVELORIN_BENCHMARKS=OFF >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) -LE e2e

# Every fuzz target (fuzz/) for FUZZ_SECONDS each, JOBS at a time, in a clang build of
# its own with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVELORIN_FUZZ=ON -DTAVELORIN_WINDOWS=OFF -DTAVELORIN_TESTS=OFF -DTAVELORIN_BENCHMARKS=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	@fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)

bench: build
	@$(BUILD)/bench/tavelorin_bench

# Start-up time and peak memory against a bare Qt window, on a private X server,
# with and without the accessibility bus, on an empty record and on one of 10^5 cards
# (bench/startup_bench.py). RUNS=41 for more.
RUNS ?= 21
bench-startup: configure
	@cmake --build $(BUILD) -j $(JOBS) --target tavelorin tavelorin_bare_window startup_timer journal_fixture
	@/usr/bin/python3 bench/startup_bench.py --build $(BUILD) --runs $(RUNS)

# Memory a recorded card costs after 10^3 and after 10^5 cards typed into the real
# window with the record window open, consecutive and random numbers, in each mode
# (SOAK_CARDS="FIRST LAST" for other counts; SOAK_PAINT_EVERY=8 runs the event loop
# after every 8th card only, for a faster run). bench/soak.cpp says how it is measured.
SOAK_CARDS ?= 1000 100000
SOAK_PAINT_EVERY ?= 1
export SOAK_PAINT_EVERY
soak: build
	@printf '%-9s %-12s %7s %8s %8s %12s\n' mode numbers cards 'RSS MB' B/card 'heap B/card'
	@for mode in family business; do for numbers in consecutive random; do \
	  $(BUILD)/bench/tavelorin_soak $$mode $$numbers $(SOAK_CARDS) || exit 1; done; done

# One business-mode keystroke with the desktop's sound service, without a sound
# server and with a private PulseAudio server (null sink); then the keystrokes that
# enter a card into the record, with and without the journal.
bench-keystrokes: configure
	@cmake --build $(BUILD) -j $(JOBS) --target tavelorin_bench
	@bench/keystrokes-with-sound.sh $(BUILD)/bench/tavelorin_bench
	@echo "== family 実行 and business クリア, without (0) and with (1) the journal, interleaved"
	@$(BUILD)/bench/tavelorin_bench --benchmark_filter=Recorded --benchmark_min_time=0.5 \
	  --benchmark_repetitions=6 --benchmark_enable_random_interleaving=true \
	  --benchmark_report_aggregates_only=true --benchmark_counters_tabular=true 2>/dev/null \
	  | grep -E '^Benchmark|_median'

# tavelorin-check on 10^7 cards against `wc -l` on the same file, interleaved, medians
# of RUNS_CLI rounds; peak memory by input size; memory while --csv streams.
RUNS_CLI ?= 11
bench-cli: configure
	@cmake --build $(BUILD) -j $(JOBS) --target tavelorin-check
	@/usr/bin/python3 bench/cli_bench.py $(BUILD) --runs $(RUNS_CLI)

# The README's pictures (docs/images/), taken of the program just built on a private X server.
screenshots: build
	@/usr/bin/python3 e2e/screenshots.py $(BUILD)/main/tavelorin

# The Debian package, build/tavelorin_<version>_<arch>.deb: the program, its menu entry,
# icons, manual page and README; the tests are not needed for it.
package:
	@scripts/install-deps.sh package
	@[ -f $(BUILD)/CMakeCache.txt ] || \
	  $(CMAKE_CONFIGURE) -DTAVELORIN_TESTS=OFF -DTAVELORIN_BENCHMARKS=OFF >/dev/null
	@cmake $(BUILD) >/dev/null  # finds the packaging tools installed just now
	@cmake --build $(BUILD) -j $(JOBS) --target tavelorin tavelorin-check tavelorin_icons tavelorin_docs
	@cd $(BUILD) && cpack -G DEB >/dev/null && echo "$(BUILD)/$$(ls tavelorin_*.deb)"

install-package: package
	@$(AS_ROOT) apt-get install -y --reinstall ./$(BUILD)/tavelorin_*.deb

# Every C++ and Python file of the tree, committed or not, build trees left out (git's
# ignore list; without git, every build* folder).
tree_files = $(wildcard $(shell git ls-files -co --exclude-standard -- $(1) 2>/dev/null || \
  find . \( -path './build*' -o -path ./.git \) -prune -o -type f \( $(2) \) -print))
CXX_FILES = $(call tree_files,'*.cpp' '*.h',-name '*.cpp' -o -name '*.h')
PYTHON_FILES = $(call tree_files,'*.py',-name '*.py')

# The committed .clang-format on the C++, black (pyproject.toml) on the Python; flake8
# (.flake8) reports what no formatter fixes. CI runs check-format before the tests.
format:
	@scripts/install-deps.sh format
	@clang-format -i $(CXX_FILES)
	@black --quiet $(PYTHON_FILES)
	@flake8 $(PYTHON_FILES)

check-format: check-format-cxx check-format-python

check-format-cxx:
	@scripts/install-deps.sh format
	@clang-format --dry-run -Werror $(CXX_FILES)

check-format-python:
	@scripts/install-deps.sh format
	@black --check --diff --quiet $(PYTHON_FILES)
	@flake8 $(PYTHON_FILES)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
