#!/usr/bin/env bash
# Formats every tracked C++ source by .clang-format; with --check changes nothing and fails
# (listing the files) when any file differs from its formatted form.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    if ! out=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
        grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<<"$out" | cut -d: -f1 | sort -u | sed 's/^/not formatted: /' >&2
        echo "FAIL: run tools/format.sh (or cmake --build build --target format)" >&2
        exit 1
    fi
    echo "formatting: ${#files[@]} files clean"
else
    clang-format -i "${files[@]}"
fi
