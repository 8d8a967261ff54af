#!/usr/bin/env bash
# Checks the program installed in PREFIX (by check-install.sh): it is in BINDIR, loads the four
# shared libraries from PREFIX/LIBDIR through its own run path, carries none of their code, runs,
# and, moved with its prefix to where no build or source path leads, analyses the sample
# installed under DATADIR when given no input.
# Usage: check-installed-program.sh PREFIX BINDIR LIBDIR DATADIR PROGRAM SYMBOL_LISTS...
set -euo pipefail

prefix=$1 bindir=$2 libdir=$3 datadir=$4 program=$5
shift 5
installed="$prefix/$bindir/$program"

failed=0
fail() {
    echo "installed program: $*"
    failed=1
}

[ -x "$installed" ] || { echo "installed program: missing $installed"; exit 1; }

# ldd resolves as the program will at run time; nothing on LD_LIBRARY_PATH may help it.
libraries=$(env -u LD_LIBRARY_PATH ldd "$installed")
lib_dir=$(cd "$prefix/$libdir" && pwd -P)
for library in analysis centromere Bendline MessageQueue; do
    resolved=$(awk -v name="lib$library.so.1" '$1 == name { print $3 }' <<<"$libraries")
    if [ -z "$resolved" ]; then
        fail "does not load lib$library.so.1"
    elif [ "$(cd "$(dirname "$resolved")" && pwd -P)" != "$lib_dir" ]; then
        fail "loads lib$library.so.1 from $resolved, not from $lib_dir"
    fi
done

# The libraries' code lives in the libraries: the program defines none of their exported
# functions (SYMBOL_LISTS, mangled), no part of the hidden sampler and none of the analysis' stages.
defined=$(nm --defined-only --format=posix "$installed" | awk '{ print $1 }' | LC_ALL=C sort -u)
copied=$(
    cat "$@" | LC_ALL=C sort -u | LC_ALL=C comm -12 - <(printf '%s\n' "$defined") | c++filt
    c++filt <<<"$defined" | grep -E 'Trellis::|chromosome_analyze::(spreadComponents|thinZhangSuen|analyseChromosome)\(' || true
)
[ -z "$copied" ] || fail "holds the libraries' own code:"$'\n'"$copied"

env -u LD_LIBRARY_PATH "$installed" --version >/dev/null || fail "does not run (--version)"

moved=$(mktemp -d)
trap 'rm -rf "$moved"' EXIT
cp -a "$prefix/." "$moved/"
sample="$moved/$datadir/chromosome-analysis/metaphase.png"
if [ ! -f "$sample" ]; then
    fail "the sample is not installed as $datadir/chromosome-analysis/metaphase.png"
elif ! (cd "$moved" && env -u LD_LIBRARY_PATH "$moved/$bindir/$program" --quiet --no-overlay --out "$moved/demo"); then
    fail "moved to $moved, does not analyse the sample when given no input"
elif ! grep -qF "\"file\":\"$sample\"" "$moved/demo/report.json"; then
    fail "moved to $moved, does not read the sample installed beside it: $(head -c 300 "$moved/demo/report.json")"
fi

if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo "installed program: $installed loads centromere, Bendline and MessageQueue from $lib_dir"
