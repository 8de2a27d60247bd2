#!/usr/bin/env bash
# Installs what is missing, checks the direction of the core's includes, builds everything with warnings as errors (the core and its
# tests under AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test; then,
# when clang-tidy is installed, checks the program's sources with the root .clang-tidy.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh" --test
"$root/scripts/check-layers.sh"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALLVEX_WERROR=ON -DTALLVEX_SANITIZE=ON >/dev/null
cmake --build "$build"
(
    cd "$build"
    export QT_QPA_PLATFORM=offscreen TZ=Europe/Madrid
    ctest --output-on-failure -j2 "$@"
)
if command -v run-clang-tidy >/dev/null && [[ $# -eq 0 ]]; then
    echo "clang-tidy (bugprone, performance) on src/"
    run-clang-tidy -quiet -j 2 -p "$build" "$root/src/.*\.cpp$" >"$build/clang-tidy.log" 2>&1 ||
        { grep -E "(error|warning):" "$build/clang-tidy.log" | grep -v "_autogen/" | sort -u; exit 1; }
fi
