#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the whole test suite.
# With LRV_SANITIZE=1 it builds with ASan and UBSan in a separate folder and
# runs the reader, writer and regression tests under them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
jobs="$(nproc)"

if [ "${LRV_SANITIZE:-0}" = "1" ]; then
  build="${LRV_BUILD_DIR:-$root/build-asan}"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DLRV_SANITIZE=ON >/dev/null
  cmake --build "$build" -j"$jobs" >/dev/null
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
  export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:${LSAN_OPTIONS:-}"
  ctest --test-dir "$build" -L sanitize --output-on-failure -j"$jobs"
else
  build="${LRV_BUILD_DIR:-$root/build}"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"$jobs" >/dev/null
  ctest --test-dir "$build" --output-on-failure -j"$jobs"
fi
