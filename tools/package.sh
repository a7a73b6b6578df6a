#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package build/nivra_<version>_<arch>.deb.
# Usage: tools/package.sh [build-dir]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
"$here/tools/setup.sh" "$build"
build=$(cd "$build" && pwd)
# The setup builds only the program; the package also holds the manual page.
cmake --build "$build"
(cd "$build" && cpack -G DEB --config CPackConfig.cmake)
rm -rf "$build/_CPack_Packages"
deb=$(ls -t "$build"/nivra_*.deb | head -n 1)
echo "Install it with: sudo apt install $deb"
