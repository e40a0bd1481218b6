#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a while, so many at a time:
#   fuzz/run.sh BUILD_DIR SECONDS_PER_TARGET [AT_A_TIME]
# Each target starts from its committed corpus (fuzz/corpus/<target>/) and from
# what earlier runs of this build kept (BUILD_DIR/fuzz-corpus/<target>/, where new
# inputs go, so the committed corpus never changes). An input that fails a check
# or trips a sanitizer is kept in BUILD_DIR/fuzz-findings/, and the script fails.
set -euo pipefail
usage="usage: fuzz/run.sh BUILD_DIR SECONDS [AT_A_TIME]"
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?$usage}" && pwd)
seconds=${2:?$usage}
at_a_time=${3:-1}
findings=$build/fuzz-findings
mkdir -p "$findings"

# One target; prints one line, or the end of the log of a finding.
fuzz_one() {
  local target=$1 corpus=$2
  local kept=$build/fuzz-corpus/$target log=$findings/$target.log
  mkdir -p "$kept"
  if "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$findings/$target-" "$kept" "$corpus" >"$log" 2>&1; then
    local runs rate
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    echo "fuzz_$target: $runs runs in $seconds s ($rate/s), no finding"
  else
    echo "fuzz_$target: FINDING (input kept in $findings/, log $log):"
    tail -n 40 "$log"
    return 1
  fi
}

status=0
running=()
targets=()
for corpus in "$root"/fuzz/corpus/*/; do
  target=$(basename "$corpus")
  targets+=("$target")
  fuzz_one "$target" "$corpus" >"$findings/$target.summary" &
  running+=($!)
  if [ ${#running[@]} -ge "$at_a_time" ]; then
    wait "${running[0]}" || status=1
    running=("${running[@]:1}")
  fi
done
for pid in "${running[@]}"; do wait "$pid" || status=1; done
for target in "${targets[@]}"; do cat "$findings/$target.summary"; done
exit $status
