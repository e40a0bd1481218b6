#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tavelorin need.
# Does nothing when every package is already there; uses sudo only when not root.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libbenchmark-dev
  qt6-base-dev libqt6test6 libcanberra-dev libcanberra0 libcanberra-pulse
  fonts-ipafont-gothic
  xvfb xauth xdotool x11-utils openbox at-spi2-core dbus dbus-x11 gir1.2-atspi-2.0 python3 python3-gi imagemagick optipng
  orca procps
  appstream desktop-file-utils
  librsvg2-bin dpkg-dev file
  libx11-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
