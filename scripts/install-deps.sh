#!/usr/bin/env bash
# Installs the Debian packages that Tavelorin needs:
#   scripts/install-deps.sh run       building and running the program
#   scripts/install-deps.sh package   that, and building its Debian package
#   scripts/install-deps.sh format    the formatters and the linter (make format, check-format)
#   scripts/install-deps.sh           all that, and every test (the test desktop included)
# Does nothing when every package is already there; uses sudo only when not root.
set -euo pipefail

run=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-wayland libcanberra-dev libcanberra0 libcanberra-pulse
  fonts-ipafont-gothic qt6-translations-l10n libxlsxwriter-dev
)
package=(librsvg2-bin dpkg-dev file)
format=(clang-format black flake8)
tests=(
  libgtest-dev libbenchmark-dev libqt6test6 libx11-dev
  clang libclang-rt-14-dev llvm
  xvfb xauth xdotool x11-utils openbox weston at-spi2-core dbus dbus-x11 gir1.2-atspi-2.0
  python3 python3-gi imagemagick optipng orca procps time
  appstream desktop-file-utils mandoc
  python3-openpyxl libreoffice-calc-nogui poppler-utils
  pulseaudio pulseaudio-utils
)

case "${1:-all}" in
  run) packages=("${run[@]}") ;;
  package) packages=("${run[@]}" "${package[@]}") ;;
  format) packages=("${format[@]}") ;;
  all) packages=("${run[@]}" "${package[@]}" "${format[@]}" "${tests[@]}") ;;
  *) echo "usage: $0 [run|package|format]" >&2; exit 2 ;;
esac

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
