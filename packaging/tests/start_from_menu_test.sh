#!/usr/bin/env bash
# The menu's start script, configured by the build, in an installed tree of its
# own with a stand-in program that says where it was started: however the script
# itself is named (relative, absolute, from its own folder), the program is found
# and runs in the data folder.
#   start_from_menu_test.sh CONFIGURED-START-FROM-MENU
set -euo pipefail

script=${1:?usage: start_from_menu_test.sh CONFIGURED-START-FROM-MENU}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/a tree"  # a blank in the path must not split it
mkdir -p "$root/usr/bin" "$root/usr/libexec/tavelorin" "$work/home"
cp "$script" "$root/usr/libexec/tavelorin/start-from-menu"
chmod 755 "$root/usr/libexec/tavelorin/start-from-menu"
printf '#!/bin/sh\necho "$PWD"\n' >"$root/usr/bin/tavelorin"
chmod 755 "$root/usr/bin/tavelorin"

failures=0
# folder to start from | how the script is named there
cases=(
  "/|${root#/}/usr/libexec/tavelorin/start-from-menu"
  "$root|usr/libexec/tavelorin/start-from-menu"
  "$root/usr/libexec/tavelorin|./start-from-menu"
  "$root/usr/bin|../libexec/tavelorin/start-from-menu"
  "$work/home|$root/usr/libexec/tavelorin/start-from-menu"
)
expected=$work/home/.local/share/tavelorin
for c in "${cases[@]}"; do
  from=${c%%|*}
  name=${c#*|}
  got=$(cd "$from" && env -u XDG_DATA_HOME HOME="$work/home" "$name" 2>&1) || true
  if [ "$got" != "$expected" ]; then
    echo "FAIL: started as '$name' from $from: '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || exit 1
echo "start script checks passed"
