#!/usr/bin/env bash
# Checks the direction of the includes in the core, so that no loop between its folders can come
# back: the helpers (app/ but the book, and settings/config) include only each other; storage
# adds only itself; engine, prices, tax, importers, reports and the rest of settings sit on
# storage; only the book (app/book.*) and the front ends (src/gui, src/cli, src/main.cpp) include
# the book. Prints every include that goes the wrong way and fails when there is one.
set -euo pipefail
core="$(cd "$(dirname "${BASH_SOURCE[0]}")/../src/core" && pwd)"

# The layer of a core file or of an include target, by its path under src/core.
layer() {
    case "$1" in
        app/book.*) echo 3 ;;
        app/* | settings/config.*) echo 0 ;;
        storage/*) echo 1 ;;
        engine/* | prices/* | tax/* | importers/* | reports/* | settings/*) echo 2 ;;
        *) echo 9 ;;
    esac
}

status=0
while IFS= read -r file; do
    rel="${file#"$core"/}"
    own=$(layer "$rel")
    dir="${rel%/*}"
    while IFS= read -r target; do
        # an include without a folder names a file beside the including one
        [[ "$target" == */* ]] || target="$dir/$target"
        theirs=$(layer "$target")
        if [[ $theirs -gt $own ]]; then
            echo "src/core/$rel includes \"$target\", which sits above it"
            status=1
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find "$core" -name '*.h' -o -name '*.cpp' | sort)

if grep -rn --include='*.h' --include='*.cpp' -E 'app/services\.h|\b(cryptoController|walletController|movementsController|historyController|fifoController)\b' \
    "${core%/core}" "${core%/src/core}/tests" "${core%/src/core}/bench" 2>/dev/null; then
    echo "the global store pointers are gone: pass the book or its stores"
    status=1
fi
exit $status
