# The two commands of the README:
#   make run   installs what is missing, builds, and starts Tavelorin in this directory
#   make test  installs what is missing, builds, and runs every test
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test test-sanitize bench bench-startup screenshots clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run.sh $(BUILD)/main/tavelorin

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer (CI runs it too).
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVELORIN_SANITIZE=ON -DTAVELORIN_BENCHMARKS=OFF >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) -LE e2e

bench: build
	@$(BUILD)/bench/tavelorin_bench

# Start-up time and peak memory against a bare Qt window, on a private X server,
# with and without the accessibility bus (bench/startup_bench.py). RUNS=41 for more.
RUNS ?= 21
bench-startup: configure
	@cmake --build $(BUILD) -j $(JOBS) --target tavelorin tavelorin_bare_window startup_timer
	@/usr/bin/python3 bench/startup_bench.py --build $(BUILD) --runs $(RUNS)

# The README's pictures (docs/images/), taken of the program just built on a private X server.
screenshots: build
	@/usr/bin/python3 e2e/screenshots.py $(BUILD)/main/tavelorin

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
