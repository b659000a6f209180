#!/usr/bin/env bash
# Reader benchmark: generates large RTF documents and reports richprobe's wall
# time, throughput and peak memory for each.
#
# usage: bench/reader_bench.sh [size-in-MB ...]    (default: 1 10)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LRV_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target richprobe -j"$(nproc)" >/dev/null
probe="$build/richprobe/richprobe"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1 10)

measure() { # file label
  local file="$1" label="$2"
  local bytes; bytes=$(stat -c %s "$file")
  /usr/bin/time -f "%e %M" -o "$work/time" "$probe" "$file" >"$work/out" || true
  read -r secs kib <"$work/time"
  python3 - "$label" "$bytes" "$secs" "$kib" "$(cat "$work/out")" <<'PY'
import sys
label, size, secs, kib, out = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
mb = size / 1e6
rate = mb / secs if secs > 0 else float("inf")
print(f"{label:<28} {mb:8.1f} MB {secs:8.2f} s {rate:8.2f} MB/s  peak {kib/1024:8.1f} MiB "
      f"({kib*1024/size:5.2f} x input)  {out}")
PY
}

echo "richprobe reader benchmark ($(nproc) cores)"
for s in "${sizes[@]}"; do
  python3 "$root/bench/gen_rtf.py" "$work/doc$s.rtf" "$s"
  measure "$work/doc$s.rtf" "formatted paragraphs ${s}MB"
done
python3 "$root/bench/gen_rtf.py" "$work/fonts.rtf" 2 --fonts 10000
measure "$work/fonts.rtf" "10000 font switches"
