#!/usr/bin/env bash
# Clipboard viewer benchmark: refresh time and peak memory for a large format.
# usage: bench/clipboard_bench.sh [size-in-MB]   (default 50)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LRV_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target clipboard_bench -j"$(nproc)" >/dev/null
QT_QPA_PLATFORM=offscreen /usr/bin/time -f "peak memory %M KiB" \
  "$build/tests/clipboard/clipboard_bench" "${1:-50}"
