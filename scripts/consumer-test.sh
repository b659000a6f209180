#!/usr/bin/env bash
# Installs the library from a build folder into a temporary prefix and builds
# tests/consumer/ against that installation alone: once with CMake's
# find_package(Lorvane) and once with pkg-config. Each build reads an RTF
# file, writes it back and reads the result again. Also compiles every
# installed header on its own, which fails when one includes a header that is
# not installed.
#   scripts/consumer-test.sh [build folder]    (default: build/, which must be built)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
work="$(mktemp -d "${TMPDIR:-/tmp}/lorvane-consumer.XXXXXX")"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
export QT_QPA_PLATFORM=offscreen

step() { echo "consumer-test: $*"; }

step "installing $build into a temporary prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

# Where GNUInstallDirs put the library, the package and the pkg-config file.
pcfile="$(find "$prefix" -name lorvane.pc -print -quit)"
[ -n "$pcfile" ] || { echo "consumer-test: no lorvane.pc installed"; exit 1; }
export PKG_CONFIG_PATH="$(dirname "$pcfile")${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}"

private="$(find "$prefix/include" -name '*_p.h' -o -name 'rtf*.h' -o -name 'lrvfont*.h' | head -n1)"
[ -z "$private" ] || { echo "consumer-test: private header installed: $private"; exit 1; }

cflags="$(pkg-config --cflags lorvane)"
libs="$(pkg-config --libs lorvane)"
step "compiling each installed header on its own"
for header in "$prefix"/include/lorvane/*.h; do
    name="$(basename "$header")"
    printf '#include <lorvane/%s>\n' "$name" >"$work/header.cpp"
    # shellcheck disable=SC2086
    c++ -std=c++17 -fPIC -Wall -Wextra -Werror -fsyntax-only $cflags "$work/header.cpp" ||
        { echo "consumer-test: <lorvane/$name> does not compile on its own"; exit 1; }
done

input="$root/samples/sample.rtf"

step "building the consumer with find_package(Lorvane)"
cmake -S "$root/tests/consumer" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_BUILD_TYPE=Release >"$work/cmake-configure.log" ||
    { cat "$work/cmake-configure.log"; exit 1; }
cmake --build "$work/cmake-build" >"$work/cmake-build.log" || { cat "$work/cmake-build.log"; exit 1; }
"$work/cmake-build/consumer" "$input" "$work/cmake-out.rtf"

step "building the consumer with pkg-config"
mkdir -p "$work/pkgconfig-build"
# shellcheck disable=SC2086
# The run path finds a shared library in the temporary prefix.
c++ -std=c++17 -fPIC -O1 "$root/tests/consumer/main.cpp" $cflags $libs \
    -Wl,-rpath,"$(pkg-config --variable=libdir lorvane)" -o "$work/pkgconfig-build/consumer"
"$work/pkgconfig-build/consumer" "$input" "$work/pkgconfig-out.rtf"

step "2 passed, 0 failed"
