#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree, checks its control fields and
# contents, unpacks it into a scratch root (never system-wide) and starts the unpacked
# program: --version and --help without a display, then a few seconds offscreen.
# Usage: tools/package-check.sh <build-dir>
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 <build-dir>" >&2; exit 2; }
build=$(cd "$1" && pwd)
start=$(date +%s%N)

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
need() { command -v "$1" >/dev/null || { echo "FAIL: $1 is not installed ($2)" >&2; exit 1; }; }
need cpack cmake
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need desktop-file-validate desktop-file-utils
need appstreamcli appstream
need file file
need readelf binutils

scratch=$(mktemp -d "${TMPDIR:-/tmp}/nivra-package-XXXXXX")
app=""
cleanup() {
    if [ -n "$app" ] && kill -0 "$app" 2>/dev/null; then
        kill -KILL "$app" 2>/dev/null || true
        wait "$app" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

desktop=org.example.Nivra.desktop
metainfo=org.example.Nivra.metainfo.xml

# 1. The source files validate (the strictest offline modes).
desktop-file-validate "$here/packaging/$desktop" || fail "desktop-file-validate $desktop"
appstreamcli validate --no-net --strict "$here/packaging/$metainfo" >"$scratch/appstream.log" 2>&1 ||
    { cat "$scratch/appstream.log" >&2; fail "appstreamcli validate $metainfo"; }

# 2. The package, built into the scratch directory so the build tree stays as it is.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
if ! (cd "$build" && cpack -G DEB --config CPackConfig.cmake -B "$scratch/out") >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    echo "FAIL: cpack -G DEB" >&2
    exit 1
fi
deb="$scratch/out/nivra_${version}_${arch}.deb"
[ -f "$deb" ] || { ls -l "$scratch/out" >&2; echo "FAIL: no $(basename "$deb")" >&2; exit 1; }

# 3. Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = nivra ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
# The package names of a relation field, one a line, without versions.
names() { field "$1" | tr ',' '\n' | sed 's/^ *//; s/ .*//'; }
depends=$(field Depends)
for dep in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins qt6-translations-l10n libc6 \
           libx11-6 libstdc++6; do
    names Depends | grep -Fx "$dep" >/dev/null || fail "Depends lacks $dep: $depends"
done
names Recommends | grep -Fx fonts-wqy-microhei >/dev/null ||
    fail "Recommends lacks fonts-wqy-microhei: $(field Recommends)"

# 4. Contents: exactly what a desktop needs, under /usr, owned by root.
dpkg-deb -c "$deb" >"$scratch/contents"
expected=(./usr/bin/nivra
          ./usr/share/applications/$desktop
          ./usr/share/metainfo/$metainfo
          ./usr/share/icons/hicolor/16x16/apps/nivra.png
          ./usr/share/icons/hicolor/32x32/apps/nivra.png
          ./usr/share/icons/hicolor/48x48/apps/nivra.png
          ./usr/share/icons/hicolor/128x128/apps/nivra.png
          ./usr/share/icons/hicolor/256x256/apps/nivra.png
          ./usr/share/icons/hicolor/scalable/apps/nivra.svg
          ./usr/share/doc/nivra/copyright
          ./usr/share/doc/nivra/README.md
          ./usr/share/doc/nivra/docs/screenshot-main.png
          ./usr/share/doc/nivra/docs/screenshot-hex.png
          ./usr/share/doc/nivra/docs/screenshot-menu.png
          ./usr/share/doc/nivra/docs/screenshot-main-en.png
          ./usr/share/man/man1/nivra.1.gz)
files=$(awk '$1 !~ /^d/ {print $6}' "$scratch/contents" | sort)
diff <(printf '%s\n' "${expected[@]}" | sort) <(printf '%s\n' "$files") >"$scratch/contents.diff" ||
    { cat "$scratch/contents.diff" >&2; fail "package contents differ (< expected, > packaged)"; }
awk '$2 != "root/root" {print}' "$scratch/contents" | grep . >&2 && fail "entries not owned by root/root"
grep -E '^-rwxr-xr-x .* \./usr/bin/nivra$' "$scratch/contents" >/dev/null || fail "usr/bin/nivra is not 0755"

# 5. Unpacked into a scratch root: the files themselves.
root="$scratch/root"
dpkg -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$desktop" || fail "installed $desktop does not validate"
appstreamcli validate-tree --no-net "$root/usr" >"$scratch/tree.log" 2>&1 ||
    { cat "$scratch/tree.log" >&2; fail "appstreamcli validate-tree"; }
grep -qx 'Exec=nivra' "$root/usr/share/applications/$desktop" || fail "Exec is not nivra"
grep -qx 'Icon=nivra' "$root/usr/share/applications/$desktop" || fail "Icon is not nivra"
grep -qx 'StartupWMClass=nivra' "$root/usr/share/applications/$desktop" ||
    fail "StartupWMClass is not the window class nivra"
# No placeholder address reaches a user.
if grep -rl 'example\.\(org\|com\|net\)' "$root/usr/share" >&2; then
    fail "a placeholder address is installed"
fi
if command -v man >/dev/null; then
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/nivra.1.gz" 2>&1 >/dev/null |
        grep . >&2 && fail "the manual page has errors"
fi
zcat "$root/usr/share/man/man1/nivra.1.gz" | grep -q '^\.TH NIVRA 1' || fail "the manual page has no title"
zcat "$root/usr/share/man/man1/nivra.1.gz" | grep -q '^\.SH EXIT STATUS' ||
    fail "the manual page has no exit status"
# Every picture the installed README shows is installed beside it.
doc="$root/usr/share/doc/nivra"
for picture in $(grep -o '!\[[^]]*\]([^)]*)' "$doc/README.md" | sed 's/.*(\(.*\))/\1/'); do
    [ -f "$doc/$picture" ] || fail "the installed README shows $picture, which is not installed"
done
for size in 16 32 48 128 256; do
    file -b "$root/usr/share/icons/hicolor/${size}x${size}/apps/nivra.png" |
        grep "^PNG image data, $size x $size," >/dev/null || fail "the ${size}x${size} icon is not a $size px PNG"
done
binary="$root/usr/bin/nivra"
file -b "$binary" | grep ', stripped' >/dev/null || fail "usr/bin/nivra is not stripped"
readelf -d "$binary" | grep -E 'R(UN)?PATH' >&2 && fail "usr/bin/nivra keeps a library search path"

# 6. The unpacked program runs, with the system's Qt, away from the build tree.
run() { (cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$binary" "$@"); }
out=$(run --version) || fail "--version exited $?"
[ "$out" = "nivra $version" ] || fail "--version printed '$out'"
out=$(run --help) || fail "--help without a display exited $?"
grep -q '^Usage: nivra' <<<"$out" || fail "--help printed no usage"

mkdir -p "$scratch/config" "$scratch/ports" "$scratch/runtime"
chmod 0700 "$scratch/runtime"
(cd "$scratch" && exec env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
    XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" \
    NIVRA_PORT_DIR="$scratch/ports" NIVRA_SYSTEM_PORTS=0 \
    "$binary" >"$scratch/app.log" 2>&1) &
app=$!
sleep 2
if kill -0 "$app" 2>/dev/null; then
    kill -TERM "$app"
    wait "$app" 2>/dev/null || true
else
    wait "$app" && rc=0 || rc=$?
    cat "$scratch/app.log" >&2
    fail "the unpacked program ended within 2 s offscreen (exit $rc)"
fi
app=""

size=$(stat -c %s "$deb")
ms=$((($(date +%s%N) - start) / 1000000))
echo "package $(basename "$deb"): $size bytes, installed size $(field Installed-Size) KiB"
echo "Depends: $depends"
echo "check took $((ms / 1000)).$(printf %03d $((ms % 1000))) s"
if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "package check passed"
