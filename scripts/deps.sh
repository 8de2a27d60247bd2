#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Tallvex need,
# asking apt only for those that are missing.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config ccache clang-format
          qt6-base-dev qt6-charts-dev libsqlitecpp-dev libsqlite3-dev libqrencode-dev libgtest-dev
          fonts-dejavu-core openssl ca-certificates)
if [[ "${1:-}" == "--test" ]]; then
    # offscreen GUI tests, screenshots and decoding the about box's QR codes
    packages+=(xvfb xauth imagemagick xdotool zbar-tools)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
