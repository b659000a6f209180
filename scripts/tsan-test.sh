#!/usr/bin/env bash
# Builds the thread test with ThreadSanitizer in build-tsan/ (only the targets
# it needs) and runs it: 8 threads read and write every test fixture at once.
# Qt is not built with ThreadSanitizer; tests/tsan.supp silences reports from
# inside Qt's own libraries, never from this project's code.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LRV_TSAN_BUILD_DIR:-$root/build-tsan}"
jobs="$(nproc)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DLRV_SANITIZE_THREAD=ON \
    -DLRV_BUILD_BENCH=OFF -DLRV_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$build" --target tst_threadedreadwrite -j"$jobs" >/dev/null
ctest --test-dir "$build" -L tsan --output-on-failure -j1
