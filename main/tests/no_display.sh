#!/usr/bin/env bash
# Starts the program where it can open no window and checks that it says so in one
# line on stderr and ends with exit code 1: not Qt's list of platform plugins and
# an abort (exit code 134).
#   no_display.sh PROGRAM
set -euo pipefail

program=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 700 "$scratch"  # a private XDG_RUNTIME_DIR: no compositor socket in it
failures=0

# start WHAT [VARIABLE=VALUE...]: a start in an environment of just these variables.
start() {
  local what=$1
  shift
  local code=0
  (cd "$scratch" && env -i PATH="$PATH" HOME="$scratch" XDG_RUNTIME_DIR="$scratch" \
    LANG=C.UTF-8 "$@" "$program" >"$scratch/out" 2>"$scratch/err" </dev/null) || code=$?
  local lines
  lines=$(wc -l <"$scratch/err")
  if [ "$code" -ne 1 ] || [ "$lines" -ne 1 ] || [ -s "$scratch/out" ] \
    || ! grep -q '^tavelorin: no graphical display' "$scratch/err"; then
    echo "FAIL: $what: exit code $code, $lines line(s) on stderr:" >&2
    sed 's/^/    /' "$scratch/err" >&2
    failures=$((failures + 1))
  else
    echo "ok: $what: $(cat "$scratch/err")"
  fi
}

start "no display at all"
start "Wayland forced without a compositor" QT_QPA_PLATFORM=wayland
start "an X display that is not there" DISPLAY=:65000

[ "$failures" -eq 0 ]
