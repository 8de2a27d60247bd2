#!/usr/bin/env bash
# Checks what "cmake --install" puts in place, and the Debian package when one is given:
#   check_install.sh BUILD_DIR VERSION [PACKAGE.deb]
# A package that does not exist (not built yet) is left out.
# The install goes into a temporary DESTDIR, so no root is needed. Each validator
# (desktop-file-validate, appstreamcli, groff, dpkg-deb) runs when it is installed.
set -euo pipefail
build="$1"
version="$2"
deb="${3:-}"
if [[ -n "$deb" && ! -f "$deb" ]]; then
    echo "no package $deb: checking the install tree only"
    deb=""
fi

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr >/dev/null
usr="$tmp/root/usr"
app=org.tallvex.Tallvex

# Exactly these files, nothing more.
expected="$tmp/expected"
{
    echo usr/bin/tallvex
    echo usr/bin/tallvex-cli
    echo "usr/share/applications/$app.desktop"
    echo "usr/share/doc/tallvex/changelog.gz"
    echo "usr/share/doc/tallvex/copyright"
    for size in 16 24 32 48 64 128 256; do
        echo "usr/share/icons/hicolor/${size}x${size}/apps/$app.png"
    done
    echo "usr/share/icons/hicolor/scalable/apps/$app.svg"
    echo usr/share/man/man1/tallvex-cli.1.gz
    echo usr/share/man/man1/tallvex.1.gz
    echo "usr/share/metainfo/$app.metainfo.xml"
} | sort >"$expected"
(cd "$tmp/root" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$tmp/installed"
diff -u "$expected" "$tmp/installed" || fail "the installed files differ from the expected list"

for program in tallvex tallvex-cli; do
    [[ -x "$usr/bin/$program" ]] || fail "$program is not executable"
done

# The menu entry starts the program in the user's data folder.
desktop="$usr/share/applications/$app.desktop"
grep -qx 'Exec=tallvex --desktop' "$desktop" || fail "the menu entry's Exec line"
grep -qx "Icon=$app" "$desktop" || fail "the menu entry's icon"
grep -q '^Categories=.*Office;' "$desktop" && grep -q '^Categories=.*Finance;' "$desktop" ||
    fail "the menu entry's categories"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate"
fi

# Every PNG has the size its folder names (width and height are bytes 16 to 23 of a PNG).
for size in 16 24 32 48 64 128 256; do
    png="$usr/share/icons/hicolor/${size}x${size}/apps/$app.png"
    read -r -a dims <<<"$(od -An -tu4 --endian=big -j16 -N8 "$png")"
    [[ "${dims[0]}x${dims[1]}" == "${size}x${size}" ]] || fail "$png is ${dims[0]}x${dims[1]}"
done

metainfo="$usr/share/metainfo/$app.metainfo.xml"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the AppStream release is not $version"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$metainfo" >"$tmp/appstream.log" 2>&1 ||
        { cat "$tmp/appstream.log"; fail "appstreamcli validate"; }
fi

for page in tallvex tallvex-cli; do
    gz="$usr/share/man/man1/$page.1.gz"
    zcat "$gz" | head -1 | grep -q "\"Tallvex $version\"" || fail "$page.1 does not carry version $version"
    if command -v groff >/dev/null; then
        warnings="$(zcat "$gz" | groff -man -Tutf8 -ww -z 2>&1)"
        [[ -z "$warnings" ]] || fail "$page.1: $warnings"
    fi
done
zcat "$usr/share/doc/tallvex/changelog.gz" | head -1 | grep -q "^tallvex ($version) " ||
    fail "the changelog's first entry is not version $version"

# Both programs print the project's version, the desktop program without a display too.
# They run in the temporary folder, bounded in time, so that a program that starts its
# window instead leaves nothing behind.
cd "$tmp"
[[ "$(timeout 20 "$usr/bin/tallvex-cli" --version)" == "tallvex-cli $version" ]] || fail "tallvex-cli --version"
[[ "$(QT_QPA_PLATFORM=xcb DISPLAY= timeout 20 "$usr/bin/tallvex" --version)" == "Tallvex $version" ]] ||
    fail "tallvex --version"

if [[ -n "$deb" ]] && command -v dpkg-deb >/dev/null; then
    field() { dpkg-deb -f "$deb" "$1"; }
    [[ "$(field Package)" == tallvex ]] || fail "Package: $(field Package)"
    [[ "$(field Version)" == "$version" ]] || fail "Version: $(field Version)"
    [[ "$(field Architecture)" == "$(dpkg --print-architecture)" ]] || fail "Architecture: $(field Architecture)"
    [[ -n "$(field Maintainer)" ]] || fail "no Maintainer"
    # Dependencies computed from the programs' libraries.
    for lib in libc6 libqt6core6 libqt6gui6 libqt6network6 libqt6widgets6 libsqlite3-0 libqrencode4; do
        field Depends | grep -q "\b$lib\b" || fail "Depends lacks $lib: $(field Depends)"
    done
    # The same files as the install, owned by root, programs 0755 and the rest 0644.
    dpkg-deb -c "$deb" >"$tmp/contents"
    awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$tmp/contents" | sort >"$tmp/packaged"
    diff -u "$expected" "$tmp/packaged" || fail "the package's files differ from the expected list"
    awk '$2 != "root/root" { print "owner: " $0 }
         $1 ~ /^-/ && $6 ~ /\/bin\// && $1 != "-rwxr-xr-x" { print "mode: " $0 }
         $1 ~ /^-/ && $6 !~ /\/bin\// && $1 != "-rw-r--r--" { print "mode: " $0 }' "$tmp/contents" >"$tmp/bad"
    [[ ! -s "$tmp/bad" ]] || { cat "$tmp/bad"; fail "owners or modes in the package"; }
fi

if [[ $failures -gt 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "install tree${deb:+ and $(basename "$deb")} as expected"
