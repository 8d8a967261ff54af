#!/usr/bin/env bash
# Builds and runs the consumer project examples/consumer the way a host would:
#   package   PREFIX  with find_package(ChromosomeAnalysis) from an installed PREFIX
#   pkgconfig PREFIX  with a plain compiler call and the flags pkg-config gives
#   subproject        with the source tree added through FetchContent (add_subdirectory)
# Usage: check-consumer.sh MODE [PREFIX] SOURCE WORKDIR
# The compiler is $CXX and cmake is $CMAKE (else the one on PATH); the consumer builds with warnings as errors, so that our public headers
# stay quiet in a strict host.
set -euo pipefail
cmake=${CMAKE:-cmake}

mode=$1
shift
if [ "$mode" != subproject ]; then
    prefix=$1
    shift
fi
source_dir=$1 work=$2
consumer="$source_dir/examples/consumer"
strict_flags="-Wall -Wextra -Wpedantic -Werror"

rm -rf "$work"
mkdir -p "$work"

configure_consumer() {
    "$cmake" -S "$consumer" -B "$work" -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_CXX_FLAGS="$strict_flags" "$@" >"$work/configure.log" ||
        { cat "$work/configure.log"; exit 1; }
}

case $mode in
package)
    configure_consumer -DCMAKE_PREFIX_PATH="$prefix"
    found=$(sed -n 's/^ChromosomeAnalysis_DIR:PATH=//p' "$work/CMakeCache.txt")
    case $found in
    "$prefix"/*) ;;
    *) echo "consumer: found the package in '$found', not in $prefix"; exit 1 ;;
    esac
    "$cmake" --build "$work"
    ;;
subproject)
    configure_consumer -DCHROMOSOME_ANALYSIS_SOURCE_DIR="$source_dir"
    # As a subproject the libraries bring their targets only, none of their tests or tools.
    switched_on=$(grep -E '^CHROMOSOME_ANALYSIS_BUILD_[A-Z]+:BOOL=(ON|TRUE|1)$' "$work/CMakeCache.txt" || true)
    test_targets=$("$cmake" --build "$work" --target help | grep -E '_tests$' || true)
    if [ -n "$switched_on$test_targets" ]; then
        echo "consumer: the subproject builds its own tests or tools:"$'\n'"$switched_on$test_targets"
        exit 1
    fi
    "$cmake" --build "$work" --target consumer
    ;;
pkgconfig)
    PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name centromere.pc -print -quit)")
    export PKG_CONFIG_PATH
    libdir=$(pkg-config --variable=libdir centromere)
    # shellcheck disable=SC2046,SC2086
    "$CXX" -std=c++17 $strict_flags "$consumer/main.cpp" -o "$work/consumer" \
        $(pkg-config --cflags --libs analysis centromere Bendline opencv4) -Wl,-rpath,"$libdir"
    ;;
*)
    echo "usage: $0 package|pkgconfig PREFIX SOURCE WORKDIR, or $0 subproject SOURCE WORKDIR" >&2
    exit 2
    ;;
esac

"$work/consumer" "$source_dir/examples/metaphase.png"
