#!/usr/bin/env bash
# Installs the build tree BUILD into a fresh PREFIX and checks what landed there: the public
# headers and nothing else under include/, the four libraries with versioned names and sonames,
# the CMake package (whose version file accepts the same major version only) and the
# pkg-config files.
# Usage: check-install.sh BUILD PREFIX LIBDIR INCLUDEDIR VERSION   (cmake is $CMAKE, else the one on PATH)
set -euo pipefail
cmake=${CMAKE:-cmake}

build=$1 prefix=$2 libdir=$3 includedir=$4 version=$5
major=${version%%.*}

rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

failed=0
fail() {
    echo "install: $*"
    failed=1
}

expected_headers="analysis/Analysis.hpp
analysis/ArmClass.hpp
analysis/ChromosomeResult.hpp
analysis/ComponentKind.hpp
analysis/Export.hpp
analysis/GreyPixels.hpp
analysis/Settings.hpp
bendline/Export.hpp
bendline/Interpolation.hpp
centromere/Centromere.hpp
centromere/Export.hpp
messaging/Export.hpp
messaging/MessageQueue.hpp"
installed_headers=$(cd "$prefix/$includedir" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [ "$installed_headers" != "$expected_headers" ]; then
    fail "include/ should hold exactly the public headers; it holds:" $'\n'"$installed_headers"
fi

for library in MessageQueue centromere Bendline analysis; do
    real="$prefix/$libdir/lib$library.so.$version"
    [ -f "$real" ] && [ ! -L "$real" ] || fail "missing $real"
    [ "$(readlink "$prefix/$libdir/lib$library.so.$major")" = "lib$library.so.$version" ] ||
        fail "lib$library.so.$major should link to lib$library.so.$version"
    [ "$(readlink "$prefix/$libdir/lib$library.so")" = "lib$library.so.$major" ] ||
        fail "lib$library.so should link to lib$library.so.$major"
    soname=$(objdump -p "$real" 2>/dev/null | awk '$1 == "SONAME" { print $2 }')
    [ "$soname" = "lib$library.so.$major" ] || fail "lib$library has soname '$soname', not lib$library.so.$major"
    [ -f "$prefix/$libdir/pkgconfig/$library.pc" ] || fail "missing pkg-config file $library.pc"
done

package_dir="$prefix/$libdir/cmake/ChromosomeAnalysis"
for file in ChromosomeAnalysisConfig.cmake ChromosomeAnalysisConfigVersion.cmake ChromosomeAnalysisTargets.cmake; do
    [ -f "$package_dir/$file" ] || fail "missing $libdir/cmake/ChromosomeAnalysis/$file"
done
"$cmake" -DVERSION_FILE="$package_dir/ChromosomeAnalysisConfigVersion.cmake" -DVERSION="$version" \
    -P "$(dirname "${BASH_SOURCE[0]}")/CheckVersionFile.cmake" || fail "the version file accepts the wrong versions"

if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo "install: public headers, versioned libraries, CMake package and pkg-config files in $prefix"
