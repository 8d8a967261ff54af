#!/usr/bin/env bash
# Fails unless the shared library LIBRARY still exports every symbol listed in LIST (mangled
# names, one a line): a release may add exports, never lose one, since hosts built against an
# earlier one link them by these names.
# Usage: check-symbol-superset.sh LIBRARY LIST
#
# LIST holds what `nm -D --defined-only` showed for the library of version 1.0.0, without the
# weak and unique symbols (template instantiations any host can make again) and the linker's own
# section markers, as check-exported-symbols.sh passes them over too.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 LIBRARY LIST" >&2
    exit 2
fi
library=$1
list=$2

exported=$(nm -D --defined-only --format=posix "$library" | awk '{ sub(/@.*/, "", $1); print $1 }' | LC_ALL=C sort -u)
[ -n "$exported" ] || { echo "$library: nm found no exported symbols" >&2; exit 1; }

missing=$(LC_ALL=C sort -u "$list" | LC_ALL=C comm -23 - <(printf '%s\n' "$exported"))
if [ -n "$missing" ]; then
    while read -r name; do
        echo "$library: no longer exports $(c++filt "$name") ($name)"
    done <<<"$missing"
    exit 1
fi
echo "$library: exports all $(grep -c . "$list") symbols of $list"
