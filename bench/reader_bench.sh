#!/usr/bin/env bash
# Reader benchmark: generates formatted RTF documents of growing size and
# reports, for each, richprobe's wall time, throughput, time per MB (constant
# when time grows linearly), peak memory, and the tokenizer alone over the
# same bytes (rtf_passes --tokenizer-only, best of three).
#
# usage: bench/reader_bench.sh [size-in-MB ...]    (default: 1 10 25 50 100)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LRV_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target richprobe rtf_passes -j"$(nproc)" >/dev/null
probe="$build/richprobe/richprobe"
passes="$build/bench/rtf_passes"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1 10 25 50 100)

# The process's own peak on a tiny document: Qt, fonts and the program.
printf '{\\rtf1 x}' >"$work/tiny.rtf"
/usr/bin/time -f "%M" -o "$work/time" "$probe" "$work/tiny.rtf" >/dev/null 2>&1 || true
baseline_kib=$(cat "$work/time")

measure() { # file label
  local file="$1" label="$2"
  local bytes; bytes=$(stat -c %s "$file")
  /usr/bin/time -f "%e %M" -o "$work/time" "$probe" "$file" >"$work/out" 2>/dev/null || true
  read -r secs kib <"$work/time"
  local tok
  tok=$(QT_QPA_PLATFORM=offscreen "$passes" "$file" 3 --tokenizer-only 2>/dev/null |
        awk '$1 == "tokenizer" { print $(NF-1) }')
  python3 - "$label" "$bytes" "$secs" "$kib" "$(cat "$work/out")" "${tok:--}" "$baseline_kib" <<'PY'
import sys
label, size, secs, kib, out, tok, base = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4]), sys.argv[5], sys.argv[6], int(sys.argv[7])
mb = size / 1e6
rate = mb / secs if secs > 0 else float("inf")
print(f"{label:<28} {mb:7.1f} {secs:8.2f} {rate:8.2f} {1000 * secs / mb:8.1f} {tok:>10} "
      f"{kib/1024:9.1f} {kib*1024/size:7.2f} {(kib-base)*1024/size:8.2f}  {out}")
PY
}

echo "richprobe reader benchmark ($(nproc) cores; program baseline $((baseline_kib / 1024)) MiB)"
printf "%-28s %7s %8s %8s %8s %10s %9s %7s %8s  %s\n" input MB seconds "MB/s" "ms/MB" "tok MB/s" "peak MiB" "x input" "x growth" result
for s in "${sizes[@]}"; do
  python3 "$root/bench/gen_rtf.py" "$work/doc$s.rtf" "$s"
  measure "$work/doc$s.rtf" "formatted paragraphs ${s}MB"
  rm -f "$work/doc$s.rtf"
done
python3 "$root/bench/gen_rtf.py" "$work/fonts.rtf" 2 --fonts 10000
measure "$work/fonts.rtf" "10000 font switches"
# A hostile font table: 20,000 names no font carries.
python3 - "$work/fontnames.rtf" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write("{\\rtf1\\ansi{\\fonttbl")
    for i in range(20000):
        f.write("{\\f%d\\fswiss Zq%dfont;}" % (i, i))
    f.write("}")
    for i in range(0, 20000, 7):
        f.write("\\f%d x " % i)
    f.write("\\par}")
PY
measure "$work/fontnames.rtf" "20000 made-up font names"
cat <<'TXT'

ms/MB: wall time per MB of input, start-up included (it weighs on the small
inputs); constant when time grows linearly with the input. tok MB/s: the
tokenizer alone over the same bytes, in one process, without a document.
x input: peak resident memory over the input size. x growth: the peak above
the program's own (richprobe on a one-word document: Qt, fonts, the
program), over the input size.
TXT
