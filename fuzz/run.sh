#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a while:
#   fuzz/run.sh BUILD_DIR SECONDS_PER_TARGET
# Each target starts from its committed corpus (fuzz/corpus/<target>/) and from
# what earlier runs of this build kept (BUILD_DIR/fuzz-corpus/<target>/, where new
# inputs go, so the committed corpus never changes). An input that fails a check
# or trips a sanitizer is kept in BUILD_DIR/fuzz-findings/, and the script fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: fuzz/run.sh BUILD_DIR SECONDS}" && pwd)
seconds=${2:?usage: fuzz/run.sh BUILD_DIR SECONDS}
findings=$build/fuzz-findings
mkdir -p "$findings"

status=0
for corpus in "$root"/fuzz/corpus/*/; do
  target=$(basename "$corpus")
  kept=$build/fuzz-corpus/$target
  log=$findings/$target.log
  mkdir -p "$kept"
  if "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$findings/$target-" "$kept" "$corpus" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    echo "fuzz_$target: $runs runs in ${seconds} s ($rate/s), no finding"
  else
    status=1
    echo "fuzz_$target: FINDING (input kept in $findings/, log $log):"
    tail -n 40 "$log"
  fi
done
exit $status
