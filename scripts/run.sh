#!/usr/bin/env bash
# Installs what is missing, builds the release program and starts it in the current
# directory, where it keeps "myfile.sql3", reads "config.cfg" and writes its exports.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLVEX_TESTS=OFF >/dev/null
cmake --build "$root/build/release" --target tallvex tallvex-cli
exec "$root/build/release/src/tallvex" "$@"
