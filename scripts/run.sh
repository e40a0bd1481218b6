#!/usr/bin/env bash
# Starts Tavelorin in the current directory, which is where it keeps number.dat.
# Without a display the program itself says so in one line and ends.
set -euo pipefail

program=${1:?usage: scripts/run.sh PATH-TO-TAVELORIN}
if [ ! -x "$program" ]; then
  echo "Tavelorin is not built: $program is missing (run make run)." >&2
  exit 1
fi
exec "$program"
