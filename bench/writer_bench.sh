#!/usr/bin/env bash
# Writer benchmark: generates large RTF documents, reads each, writes it back
# and reads the output again; prints time and MB/s of each step (the first
# read is the reader's figure on the same document).
#
# usage: bench/writer_bench.sh [size-in-MB ...]    (default: 1 10)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LRV_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target rtf_passes -j"$(nproc)" >/dev/null
bench="$build/bench/rtf_passes"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1 10)

echo "RTF writer benchmark ($(nproc) cores)"
for s in "${sizes[@]}"; do
  python3 "$root/bench/gen_rtf.py" "$work/doc$s.rtf" "$s"
  echo "formatted paragraphs ${s}MB:"
  "$bench" "$work/doc$s.rtf" 3
done
