#!/usr/bin/env bash
# Builds the .deb from a configured and built tree into a scratch directory and
# checks what a user installing it gets: the dependencies dpkg will pull in, the
# files the desktop finds (program, menu entry, icons, metainfo), and that those
# files still validate where they were installed.
#   check_package.sh BUILD_DIR APP_ID "ICON_SIZES"
set -euo pipefail

build_dir=$1
app_id=$2
read -r -a sizes <<<"$3"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  exit 1
}
debs=("$work"/out/tavelorin_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: cpack made no tavelorin_*.deb" >&2; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tavelorin ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"

# Depends is a comma-separated list whose entries may carry version limits.
depends=$(field Depends)
echo "Depends: $depends"
for needed in 'libqt6widgets6[a-z0-9]*' fonts-ipafont-gothic libcanberra0 qt6-translations-l10n 'libxlsxwriter[0-9]+'; do
  grep -Eq "(^|, )${needed}( |,|$)" <<<"$depends" || fail "Depends lacks $needed"
done
for wanted in libcanberra-pulse qt6-wayland; do
  grep -Eq "(^|, )${wanted}( |,|$)" <<<"$(field Recommends)" || fail "Recommends lacks $wanted"
done

dpkg-deb --contents "$deb" | awk '{print $NF}' >"$work/contents"
expected=(
  ./usr/bin/tavelorin
  ./usr/bin/tavelorin-check
  ./usr/share/man/man1/tavelorin-check.1.gz
  ./usr/share/applications/tavelorin.desktop
  "./usr/share/metainfo/$app_id.metainfo.xml"
  ./usr/share/icons/hicolor/scalable/apps/tavelorin.svg
  ./usr/share/doc/tavelorin/copyright
  ./usr/share/doc/tavelorin/README.md
  ./usr/libexec/tavelorin/start-from-menu
  ./usr/share/man/man1/tavelorin.1.gz
  ./usr/share/man/ja/man1/tavelorin.1.gz
  ./usr/share/man/ja/man1/tavelorin-check.1.gz
  ./usr/share/doc/tavelorin/README.en.md
  ./usr/share/doc/tavelorin/docs/engineering.md
  ./usr/share/bash-completion/completions/tavelorin-check
  ./usr/share/tavelorin/sounds/win1.oga
  ./usr/share/tavelorin/sounds/win2.oga
  ./usr/share/tavelorin/sounds/loss.oga
  ./usr/lib/tavelorin/modules/tavelorin-xlsxwriter.so
)
for size in "${sizes[@]}"; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/tavelorin.png")
done
for path in "${expected[@]}"; do
  grep -Fxq "$path" "$work/contents" || fail "package lacks $path"
done

# The installed files themselves: the binary runs from the package, the icons
# are the sizes their directories promise, and the desktop entry and metainfo
# agree with each other in the installed tree.
root=$work/root
dpkg-deb --extract "$deb" "$root"
[ -x "$root/usr/bin/tavelorin" ] || fail "usr/bin/tavelorin is not executable"
# The command-line checker runs from the package once: a card that wins class 4.
printf '[1等]\r\n123456\r\n654321\r\n[2等]\r\n12345\r\n[3等]\r\n1234\r\n4321\r\n[4等]\r\n07\r\n27\r\n43\r\n' \
  >"$work/number.dat"
status=0
"$root/usr/bin/tavelorin-check" -n "$work/number.dat" --csv 000027 >"$work/checked.csv" || status=$?
checked=$(tail -n 1 "$work/checked.csv" | tr -d '\r')
case "$checked" in
  1,*,000027,ファミリー,はずれ,はずれ,はずれ,あたり,*) [ "$status" -eq 0 ] || fail "tavelorin-check status $status" ;;
  *) fail "tavelorin-check printed '$checked'" ;;
esac
# Without -n and without ./number.dat, the packaged checker finds the numbers in
# the data folder a menu start uses, under a throw-away HOME, and says so.
home=$work/home
mkdir -p "$home/.local/share/tavelorin" "$work/elsewhere"
cp "$work/number.dat" "$home/.local/share/tavelorin/number.dat"
status=0
(cd "$work/elsewhere" && env -u XDG_DATA_HOME HOME="$home" "$root/usr/bin/tavelorin-check" 000027 \
  >"$work/found.out" 2>"$work/found.err") || status=$?
[ "$status" -eq 0 ] || fail "tavelorin-check under a fresh HOME: status $status"
grep -q '^000027 .*4等 あたり' "$work/found.out" || fail "tavelorin-check under a fresh HOME printed '$(cat "$work/found.out")'"
grep -qF "$home/.local/share/tavelorin/number.dat" "$work/found.err" \
  || fail "tavelorin-check did not say it uses the data folder's number.dat: '$(cat "$work/found.err")'"
# A workbook from the packaged checker: libxlsxwriter through the package's own module.
"$root/usr/bin/tavelorin-check" -n "$work/number.dat" -o "$work/checked.xlsx" 000027 >/dev/null 2>&1 || true
[ "$(head -c 2 "$work/checked.xlsx" 2>/dev/null)" = PK ] || fail "tavelorin-check -o checked.xlsx wrote no workbook"
# libcanberra is opened at the first sound, so Depends must name it by hand (above);
# libxlsxwriter (and libcrypto behind it) at the first workbook, through the module.
for program in tavelorin tavelorin-check; do
  if objdump -p "$root/usr/bin/$program" | grep -Eq 'NEEDED.*(libcanberra|libxlsxwriter|libcrypto)'; then
    fail "usr/bin/$program links libcanberra, libxlsxwriter or libcrypto at start"
  fi
done
for size in "${sizes[@]}"; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/tavelorin.png
  [ -f "$png" ] || continue
  file -b "$png" | grep -q "^PNG image data, $size x $size," \
    || fail "${size}x${size} icon is $(file -b "$png")"
done
desktop-file-validate "$root/usr/share/applications/tavelorin.desktop" \
  || fail "installed desktop entry does not validate"
# The menu runs what Exec names, by its installed path.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/tavelorin.desktop")
[ "$exec_line" = /usr/libexec/tavelorin/start-from-menu ] || fail "Exec is '$exec_line'"
[ -x "$root$exec_line" ] || fail "the menu's $exec_line is not an executable of the package"
# The READMEs the manual pages point at, with the pictures they show.
for readme in README.md README.en.md; do
  for picture in $(grep -o 'docs/images/[a-z-]*\.png' "$root/usr/share/doc/tavelorin/$readme"); do
    [ -f "$root/usr/share/doc/tavelorin/$picture" ] || fail "$readme's $picture is not in the package"
  done
done
# The Japanese manual pages are the Japanese ones.
zcat "$root/usr/share/man/ja/man1/tavelorin.1.gz" | grep -q '^\.SH 名前' \
  || fail "usr/share/man/ja/man1/tavelorin.1.gz is not the Japanese page"
# The package version comes from the project; the changelog and the metainfo
# are written by hand and must name the same release at their top.
version=$(field Version)
changelog_version=$(zcat "$root/usr/share/doc/tavelorin/changelog.gz" | sed -n '1s/^tavelorin (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$version" ] \
  || fail "changelog's latest entry is '$changelog_version', package is $version"
metainfo_version=$(grep -o -m1 '<release version="[^"]*"' "$root/usr/share/metainfo/$app_id.metainfo.xml" \
  | sed 's/.*"\(.*\)"/\1/')
[ "$metainfo_version" = "$version" ] \
  || fail "metainfo's latest release is '$metainfo_version', package is $version"
appstreamcli validate-tree --no-net "$root" >"$work/tree.log" 2>&1 || {
  cat "$work/tree.log" >&2
  fail "appstreamcli validate-tree rejects the installed tree"
}

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package checks passed"
