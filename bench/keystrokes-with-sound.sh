#!/usr/bin/env bash
# The business-mode keystroke through the window with the desktop's sound service,
# once with no sound server and once with a private PulseAudio server playing into
# a null sink. Neither touches the user's own sound server.
#   keystrokes-with-sound.sh PATH-TO-TAVELORIN_BENCH
set -euo pipefail

bench=${1:?usage: keystrokes-with-sound.sh PATH-TO-TAVELORIN_BENCH}
work=$(mktemp -d)
server=
cleanup() {
  [ -z "$server" ] || { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -m 700 "$work/runtime" "$work/home"
# No client may start a server of its own: the first run is the one without.
printf 'autospawn = no\n' >"$work/client.conf"
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime PULSE_CLIENTCONFIG=$work/client.conf
unset PULSE_SERVER
run() { "$bench" --benchmark_filter=BusinessKeystroke --benchmark_counters_tabular=true 2>/dev/null; }

echo "== no sound server"
run

echo "== PulseAudio, null sink"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit -F /dev/null \
  --load="module-native-protocol-unix auth-anonymous=1" \
  --load="module-null-sink sink_name=bench" >"$work/pulseaudio.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/pulse/native" ] && break
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/pulse/native" ] || { cat "$work/pulseaudio.log" >&2; exit 1; }
run
