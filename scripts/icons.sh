#!/usr/bin/env bash
# Draws the PNG sizes of the program's icon from its SVG, after the SVG has changed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
command -v rsvg-convert >/dev/null || { echo "needs rsvg-convert (apt-get install librsvg2-bin)" >&2; exit 1; }
icons="$root/packaging/icons"
for size in 16 24 32 48 64 128 256; do
    mkdir -p "$icons/${size}x${size}"
    rsvg-convert -w "$size" -h "$size" "$icons/org.tallvex.Tallvex.svg" -o "$icons/${size}x${size}/org.tallvex.Tallvex.png"
done
