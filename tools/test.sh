#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole suite headless.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${NIVRA_BUILD_DIR:-$here/build}
"$here/tools/setup.sh" "$build"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 0700 "$XDG_RUNTIME_DIR"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 600

# Without any display the start script builds and then says so plainly (it uses build/).
if [ "$build" -ef "$here/build" ]; then
    rc=0
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM bash "$here/tools/run.sh" 2>&1) || rc=$?
    if [ "$rc" -ne 1 ] || ! grep -q "there is no display" <<<"$out"; then
        echo "$out" | tail -n 5
        echo "FAIL: tools/run.sh without a display exited $rc without saying there is no display" >&2
        exit 1
    fi
    echo "tools/run.sh without a display: says so (exit 1)"
fi
