#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole suite headless.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${NIVRA_BUILD_DIR:-$here/build}
# Warnings fail the build here and in CI (a plain build from source only shows them).
export NIVRA_CMAKE_ARGS="-DNIVRA_WERROR=ON ${NIVRA_CMAKE_ARGS:-}"
"$here/tools/setup.sh" --tests "$build"
"$here/tools/format.sh" --check
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 0700 "$XDG_RUNTIME_DIR"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 600
# The capture past 2^31 characters, saved and sent whole: minutes, so not in every ctest run.
"$build/tests/test_hardening_HugeCapture" --gtest_also_run_disabled_tests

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

# Sanitizer passes, each in a build directory of its own (build-asan, build-tsan):
# AddressSanitizer + UndefinedBehaviorSanitizer over the core, platform, worker and hardening
# tests, ThreadSanitizer over the threading tests. NIVRA_SANITIZE_PASSES=0 skips them.
if [ "${NIVRA_SANITIZE_PASSES:-1}" != 0 ]; then
    "$here/tools/sanitize.sh" all
fi
# A short soak of the real dialog at 92 KB/s (figures only; bench/soak_bench 600 for 10 min).
if [ -x "$build/bench/soak_bench" ] && [ "${NIVRA_SOAK_SECONDS:-10}" != 0 ]; then
    "$build/bench/soak_bench" "${NIVRA_SOAK_SECONDS:-10}" 2>/dev/null
fi
