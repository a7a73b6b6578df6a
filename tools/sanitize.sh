#!/usr/bin/env bash
# Sanitizer passes: the core, platform and worker tests (with the hardening tests) under
# AddressSanitizer + UndefinedBehaviorSanitizer, and the threading tests under
# ThreadSanitizer. Each has a build directory of its own and builds only the test programs
# it runs. Any report fails the pass (halt_on_error=1).
# Usage: tools/sanitize.sh [asan|tsan|all]   (default all; build dirs: build-asan, build-tsan)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
what=${1:-all}
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 0700 "$XDG_RUNTIME_DIR"

# -O1 -g1: the optimisation the sanitizers are made for and line tables for their reports;
# -O2 with full debug info compiles two to four times slower under instrumentation.
configure() { # dir sanitizers
    cmake -S "$here" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIVRA_BENCH=OFF \
        -DNIVRA_SANITIZE="$2" ${NIVRA_CMAKE_ARGS:-} \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" >/dev/null
}

# Each pass builds and runs the test programs of its label (tests/CMakeLists.txt); the
# programs not built here carry no label, so they stay out.
run_asan() {
    local dir=${NIVRA_ASAN_DIR:-$here/build-asan}
    echo "== AddressSanitizer + UndefinedBehaviorSanitizer ($dir)"
    configure "$dir" address,undefined
    cmake --build "$dir" --target nivra_tests_asan
    (
        cd "$dir"
        # Slower code: the tests' anti-hang bounds stretch by this factor.
        export NIVRA_TIME_SCALE=3
        export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1
        export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
        # The sparse-file send asserts a flat RSS, which ASan's quarantine cannot give.
        ctest --output-on-failure -j "$jobs" --timeout 900 -L '^asan$' \
            -E '^FileSendTest\.HugeSparseFileKeepsMemoryFlat$'
    )
}

# Threading tests only: port, receive thread and senders driven without the dialog, so
# every hand-over is one TSan can see. The dialog-level tests hand work to the UI thread
# through Qt's event queue, which Debian's uninstrumented Qt hides from TSan.
run_tsan() {
    local dir=${NIVRA_TSAN_DIR:-$here/build-tsan}
    echo "== ThreadSanitizer ($dir)"
    configure "$dir" thread
    cmake --build "$dir" --target nivra_tests_tsan
    (
        cd "$dir"
        export NIVRA_TIME_SCALE=10
        export TSAN_OPTIONS="halt_on_error=1:ignore_noninstrumented_modules=1:second_deadlock_stack=1:suppressions=$here/tools/tsan-suppressions.txt"
        ctest --output-on-failure -j "$jobs" --timeout 900 -L '^tsan$'
    )
}

case "$what" in
asan) run_asan ;;
tsan) run_tsan ;;
all) run_asan && run_tsan ;;
*) echo "usage: $0 [asan|tsan|all]" >&2; exit 2 ;;
esac
