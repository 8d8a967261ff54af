#!/usr/bin/env bash
# Fails unless the shared library LIBRARY exports exactly the symbol families FAMILY...
# Usage: check-exported-symbols.sh LIBRARY FAMILY...
#
# What counts as the exported interface: the symbols that `nm -D --defined-only` lists, grouped
# by family, the outermost name of a symbol (the class `Centromere` for every member of it,
# typeinfo and local statics included; the function `num2String`). Every FAMILY must be there and
# no other family may be: a Trellis member or a helper that leaks fails, so does a lost export.
# Not part of the interface, and so passed over:
#  - weak (W, V) and unique (u) symbols of std, __gnu_cxx and cv: template instantiations that the
#    library's code happened to make (std::deque<std::string> growth and the like). They have
#    vague linkage, every host can make them again, and the dynamic linker merges the copies.
#  - the section markers the linker itself defines (__bss_start, _edata, _end, _init, _fini).
# Families are read from the mangled names, which say plainly where a name starts; the report
# shows the demangled form.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 LIBRARY FAMILY..." >&2
    exit 2
fi
library=$1
shift
declare -A expected=()
for family in "$@"; do
    expected[$family]=0
done

# Prints the family of one mangled (or plain C) symbol name.
family_of() {
    local name=$1
    if [[ $name != _Z* ]]; then
        echo "$name"
        return
    fi
    name=${name#_Z}
    # Special names wrap an ordinary one: typeinfo, vtable, VTT, typeinfo name, guard variable,
    # thread-local init and wrapper, reference temporary, entity local to a function.
    while [[ $name =~ ^(T[IVST]|GV|TH|TW|GR|Z) ]]; do
        name=${name#"${BASH_REMATCH[1]}"}
    done
    if [[ $name == N* ]]; then
        name=${name#N}
        while [[ $name == [rVKRO]* ]]; do
            name=${name:1}
        done
    fi
    if [[ $name =~ ^S[tabsiod] ]]; then
        echo std
    elif [[ $name =~ ^([0-9]+) ]]; then
        local length=${BASH_REMATCH[1]}
        echo "${name:${#length}:$length}"
    else
        echo "?${name}"
    fi
}

is_vague_linkage_instantiation() {
    local type=$1 family=$2
    [[ $type == [WVuwv] ]] && [[ $family == std || $family == __gnu_cxx || $family == cv ]]
}

is_linker_marker() {
    [[ $1 == __bss_start || $1 == _edata || $1 == _end || $1 == _init || $1 == _fini ]]
}

symbols=$(nm -D --defined-only --format=posix "$library")
[ -n "$symbols" ] || { echo "$library: nm found no exported symbols" >&2; exit 1; }

extras=()
while read -r name type _; do
    name=${name%%@*}
    family=$(family_of "$name")
    if is_linker_marker "$name" || is_vague_linkage_instantiation "$type" "$family"; then
        continue
    fi
    if [[ -v expected[$family] ]]; then
        expected[$family]=$((expected[$family] + 1))
    else
        extras+=("$library: exports a symbol not part of the interface: $family ($type $(c++filt "$name"))")
    fi
done <<<"$symbols"

failed=0
if [ ${#extras[@]} -gt 0 ]; then
    printf '%s\n' "${extras[@]}" | sort -u
    failed=1
fi
for family in "${!expected[@]}"; do
    if [ "${expected[$family]}" -eq 0 ]; then
        echo "$library: missing from the exported interface: $family"
        failed=1
    fi
done

if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo "$library: exports exactly $*"
