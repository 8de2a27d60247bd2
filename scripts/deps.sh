#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Tallvex need,
# asking apt only for those that are missing.
set -euo pipefail

# qt6-charts-dev needs the OpenGL module's CMake files (libqt6opengl6-dev) to be found; the
# translations are built with lrelease (qt6-l10n-tools, found through qt6-tools-dev), and Qt's
# own Spanish texts for the standard buttons come from qt6-translations-l10n
packages=(build-essential cmake ninja-build pkg-config ccache clang-format
          qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libsqlitecpp-dev libsqlite3-dev libqrencode-dev libgtest-dev
          fonts-dejavu-core openssl ca-certificates)
# validators of the installed menu entry, AppStream data and manual pages
checkers=(desktop-file-utils appstream groff-base)
case "${1:-}" in
    --test)
        # offscreen GUI tests, screenshots, decoding the about box's QR codes and reading the tax PDF
        packages+=(xvfb xauth imagemagick xdotool zbar-tools poppler-utils "${checkers[@]}")
        ;;
    --package)
        # the Debian package: dpkg-shlibdeps and dpkg-buildflags, then lintian on the result
        packages+=(dpkg-dev lintian "${checkers[@]}")
        ;;
esac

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
