#!/usr/bin/env bash
# Installs what is missing on a Debian 12 machine and builds the program.
# Usage: tools/setup.sh [--tests] [build-dir]   (default: build)
#   without --tests: only what building and running the program needs (tools/run.sh);
#   with --tests: also what the test suite, the package check and the benches use.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
with_tests=0
if [ "${1:-}" = "--tests" ]; then
    with_tests=1
    shift
fi
build=${1:-$here/build}

# Building and running: compiler and Qt, the CJK font the texts need, Qt's own Chinese texts,
# the Linguist tools that compile the English and Python for the generated texts.
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libx11-dev
          libsodium-dev libqcustomplot-dev libqcustomplot2.1-qt6 libvectorscan-dev libvectorscan5
          fonts-dejavu-core fonts-wqy-microhei qt6-translations-l10n qt6-tools-dev qt6-l10n-tools
          python3)
# Testing: GoogleTest, virtual serial lines, a private X server with a window manager and the
# tools that drive it, the package check's validators, strace for the hardening tests, ser2net
# as the port server of the network-port tests, lrzsz for the file transfers (both ends),
# a private session bus with the accessibility bus for the screen-reader tests, Qt Charts for
# the plotting library bench, lld to link the test programs faster.
test_packages=(libgtest-dev libgmock-dev socat xvfb xauth openbox xdotool xclip x11-utils
               desktop-file-utils appstream strace util-linux file clang-format ser2net lrzsz
               dbus-daemon at-spi2-core qt6-charts-dev libqt6opengl6-dev lld)
if [ "$with_tests" -eq 1 ]; then
    packages+=("${test_packages[@]}")
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ "$with_tests" -eq 1 ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DNIVRA_TESTS=ON -DNIVRA_BENCH=ON ${NIVRA_CMAKE_ARGS:-}
    cmake --build "$build"
else
    # Only the program (tools/run.sh): no tests or benches, even where GoogleTest is installed.
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DNIVRA_TESTS=OFF -DNIVRA_BENCH=OFF ${NIVRA_CMAKE_ARGS:-}
    cmake --build "$build" --target nivra
fi
