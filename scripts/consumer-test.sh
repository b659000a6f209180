#!/usr/bin/env bash
# Installs the library from a build folder into a temporary prefix and builds
# tests/consumer/ against that installation alone: once with CMake's
# find_package(Lorvane) and once with pkg-config. Each build reads an RTF
# file, writes it back and reads the result again. Also compiles every
# installed header on its own, which fails when one includes a header that is
# not installed, checks that the installed tree decodes a PDF picture (its
# decoder module is loaded from the installation) and checks the Debian
# package's contents (cpack -G DEB).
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
picture="$root/tests/consumer/pdf-picture.rtf"
# A shared library finds the decoder modules from its own folder, so the
# consumer checks the picture. A program linked with the static library finds
# them only from an installed bin/ (or the configured prefix), not from the
# temporary build folder: there the installed richconvert checks it below.
consumer_picture=()
if find "$prefix" -name 'liblorvanetext.so*' | grep -q .; then
    consumer_picture=("$picture")
fi

step "building the consumer with find_package(Lorvane)"
cmake -S "$root/tests/consumer" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_BUILD_TYPE=Release >"$work/cmake-configure.log" ||
    { cat "$work/cmake-configure.log"; exit 1; }
cmake --build "$work/cmake-build" >"$work/cmake-build.log" || { cat "$work/cmake-build.log"; exit 1; }
"$work/cmake-build/consumer" "$input" "$work/cmake-out.rtf" "${consumer_picture[@]}"

step "building the consumer with pkg-config"
mkdir -p "$work/pkgconfig-build"
# shellcheck disable=SC2086
# The run path finds a shared library in the temporary prefix.
c++ -std=c++17 -fPIC -O1 "$root/tests/consumer/main.cpp" $cflags $libs \
    -Wl,-rpath,"$(pkg-config --variable=libdir lorvane)" -o "$work/pkgconfig-build/consumer"
"$work/pkgconfig-build/consumer" "$input" "$work/pkgconfig-out.rtf" "${consumer_picture[@]}"

if [ -x "$prefix/bin/richconvert" ]; then
    step "decoding a PDF picture with the installed richconvert"
    "$prefix/bin/richconvert" "$picture" -t html -o "$work/picture.html"
    grep -q 'src="data:image/' "$work/picture.html" ||
        { echo "consumer-test: the installed richconvert did not decode the PDF picture"; exit 1; }
fi

if command -v dpkg-deb >/dev/null 2>&1; then
    step "building the Debian package"
    (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log") ||
        { cat "$work/cpack.log"; exit 1; }
    deb="$(find "$work/deb" -maxdepth 1 -name 'lorvane_*.deb' -print -quit)"
    [ -n "$deb" ] || { echo "consumer-test: no package made"; exit 1; }
    dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/deb-contents"
    for wanted in /usr/include/lorvane/lrvtextrtfreader.h /usr/include/lorvane/lorvane_export.h \
        /usr/lib/cmake/Lorvane/LorvaneConfig.cmake /usr/lib/cmake/Lorvane/LorvaneConfigVersion.cmake \
        /usr/lib/pkgconfig/lorvane.pc /usr/bin/richprobe /usr/bin/clipboard /usr/bin/crashpost \
        /usr/lib/lorvane/lrvtext_pdfdecoder.so /usr/lib/lorvane/lrvtext_wmfdecoder.so \
        /usr/lib/lorvane/lrvtext_emfdecoder.so /usr/lib/lorvane/lrvtext_cfbdecoder.so; do
        grep -qx "\.$wanted" "$work/deb-contents" ||
            { echo "consumer-test: the package lacks $wanted"; exit 1; }
    done
    grep -q '^\./usr/lib/liblorvanetext\.\(a\|so\)$' "$work/deb-contents" ||
        { echo "consumer-test: the package lacks the library"; exit 1; }
    installed_headers="$(cd "$prefix/include" && find . -name '*.h' | sort)"
    packaged_headers="$(sed -n 's|^\./usr/include/\(.*\.h\)$|./\1|p' "$work/deb-contents" | sort)"
    [ "$installed_headers" = "$packaged_headers" ] ||
        { echo "consumer-test: the package's headers differ from the installed ones"; exit 1; }
    dpkg-deb -f "$deb" Depends | grep -q 'libqt6core6' ||
        { echo "consumer-test: the package does not depend on Qt"; exit 1; }
    step "3 passed, 0 failed"
else
    step "2 passed, 0 failed (dpkg-deb not installed: no package check)"
fi
