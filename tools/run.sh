#!/usr/bin/env bash
# Installs what building and running needs (not the test tools), builds, and starts Nivra.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/setup.sh" "$here/build"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Nivra is built ($here/build/nivra) but there is no display to show its window on:"
    echo "neither DISPLAY nor WAYLAND_DISPLAY is set. Run it from a desktop session."
    exit 1
fi
exec "$here/build/nivra" "$@"
