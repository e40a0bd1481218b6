#!/usr/bin/env bash
# Starts Tavelorin in the current directory, which is where it keeps number.dat.
# Without a display Qt would only print its platform-plugin dump, so say so here.
set -euo pipefail

program=${1:?usage: scripts/run.sh PATH-TO-TAVELORIN}
if [ ! -x "$program" ]; then
  echo "Tavelorin is not built: $program is missing (run make run)." >&2
  exit 1
fi

has_display() {
  # A platform chosen on purpose (offscreen, vnc, ...) needs no display of ours.
  [ -n "${QT_QPA_PLATFORM:-}" ] && [[ "$QT_QPA_PLATFORM" != xcb* && "$QT_QPA_PLATFORM" != wayland* ]] &&
    return 0
  [ -n "${WAYLAND_DISPLAY:-}" ] && return 0
  [ -n "${DISPLAY:-}" ] || return 1
  # DISPLAY may name a server that is gone (an old ssh -X session, say).
  if command -v xdpyinfo >/dev/null 2>&1; then
    xdpyinfo >/dev/null 2>&1
  fi
}

if ! has_display; then
  echo "Tavelorin needs a graphical display (set DISPLAY or WAYLAND_DISPLAY)." >&2
  exit 1
fi
exec "$program"
