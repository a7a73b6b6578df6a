#!/usr/bin/env bash
# Installs what is missing on a Debian 12 machine and builds the program.
# Usage: tools/setup.sh [build-dir]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}

packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libx11-dev libsodium-dev
          libgtest-dev libgmock-dev fonts-dejavu-core fonts-wqy-microhei socat xvfb xauth
          desktop-file-utils appstream strace util-linux file xdotool xclip x11-utils)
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

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${NIVRA_CMAKE_ARGS:-}
cmake --build "$build"
