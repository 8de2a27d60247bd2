#!/usr/bin/env bash
# Builds the release programs with Debian's build flags (hardening included) and makes the
# Debian package build/package/tallvex_<version>_<arch>.deb; then checks its files and
# control fields and, when lintian is installed, runs it on the package.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh" --package
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
build="$root/build/package"
# Debian's flags, every hardening feature on; given on each run so that a change reaches the cache.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLVEX_TESTS=OFF \
      -DCMAKE_INSTALL_PREFIX=/usr \
      -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
      -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" --target tallvex tallvex-cli
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
deb="$build/tallvex_${version}_$(dpkg --print-architecture).deb"
rm -f "$deb"
(cd "$build" && cpack -G DEB >/dev/null)
[[ -f "$deb" ]] || { echo "cpack made no $deb" >&2; exit 1; }
"$root/tests/package/check_install.sh" "$build" "$version" "$deb"
if command -v lintian >/dev/null; then
    lintian --fail-on warning,error "$deb"
fi
echo "$deb"
