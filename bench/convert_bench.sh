#!/usr/bin/env bash
# richconvert on many small files and on one large one, beside the tools a
# user would otherwise reach for, in one run:
#   - COUNT (default 10,000) generated letters and notes of 2-20 KB
#     (gen_letters.py) converted to text with -j1 and -j2, and by UnRTF
#     started once per file (unrtf --text, output discarded);
#   - a sample of SAMPLE of them (default 1,000, every tenth file) converted
#     by LibreOffice's own batch conversion (one soffice per 200 files) and
#     by richconvert -j1;
#   - a 14 MB document (gen_rtf.py) to PDF by richconvert and by LibreOffice's
#     headless PDF conversion.
# Prints wall time, files per second, milliseconds per file, the ratios the
# targets are stated in, and peak resident memory (/usr/bin/time %M: for
# richconvert the largest of the parent and its workers).
#
# usage: bench/convert_bench.sh [--quick]   (--quick: 1,000 files, a 100-file
#                                            sample, a 2 MB document)
# PARTS (default "small sample big") picks the parts to run.
# The peers are installed with apt-get when missing. PEER_TIMEOUT (seconds,
# default 1800) bounds each LibreOffice run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LRV_BUILD_DIR:-$root/build}"
limit="${PEER_TIMEOUT:-1800}"
count="${COUNT:-10000}"
sample="${SAMPLE:-1000}"
big_mb=14
parts="${PARTS:-small sample big}"
has() { case " $parts " in *" $1 "*) return 0 ;; esac; return 1; }
if [ "${1:-}" = "--quick" ]; then
  count=1000
  sample=100
  big_mb=2
fi

need=()
command -v soffice >/dev/null || need+=(libreoffice-writer-nogui)
command -v unrtf >/dev/null || need+=(unrtf)
command -v pdfinfo >/dev/null || need+=(poppler-utils)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing ${need[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get install -y --no-install-recommends "${need[@]}" >/dev/null
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target richconvert -j"$(nproc)" >/dev/null
convert="$build/richconvert/richconvert"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
export HOME="$work/home"
mkdir -p "$HOME"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
profile="-env:UserInstallation=file://$work/profile"

# run NAME COMMAND...: runs the command under /usr/bin/time and leaves
# "seconds peak_kib" in $work/NAME.time.
run() {
  local name="$1"
  shift
  /usr/bin/time -f "%e %M" -o "$work/$name.time" "$@"
}
seconds() { cut -d' ' -f1 "$work/$1.time"; }
peak_mib() { awk '{printf "%.0f", $2 / 1024}' "$work/$1.time"; }
calc() { python3 -c "print($1)"; }

if has small || has sample; then
echo "generating $count letters and notes"
python3 "$root/bench/gen_letters.py" "$work/letters" "$count"
total_mb=$(du -sb "$work/letters" | awk '{printf "%.1f", $1 / 1e6}')
mkdir -p "$work/sample"
find "$work/letters" -name '*.rtf' | sort | awk -v n="$sample" -v c="$count" \
  'NR % int(c / n) == 0' | head -n "$sample" | xargs -I{} cp {} "$work/sample/"
echo "inputs: $count files, $total_mb MB; sample: $(ls "$work/sample" | wc -l) files"

# One warm-up pass so that every tool meets the files in the page cache.
cat "$work"/letters/*/*.rtf >/dev/null
fi

statuses() { python3 -c "
import json, sys, collections
c = collections.Counter(json.loads(l)['status'] for l in open(sys.argv[1]))
print(' '.join('%s=%d' % kv for kv in sorted(c.items())))" "$1"; }

if has small; then
echo "richconvert -j1"
run j1 "$convert" "$work/letters" --out-dir "$work/out-j1" -t txt -j 1 -q --report "$work/j1.jsonl" || true
echo "  report: $(statuses "$work/j1.jsonl")"
echo "richconvert -j2"
run j2 "$convert" "$work/letters" --out-dir "$work/out-j2" -t txt -j 2 -q --report "$work/j2.jsonl" || true
echo "  report: $(statuses "$work/j2.jsonl")"
echo "richconvert -j1, first tenth of the files (peak memory against the whole set)"
ls -d "$work"/letters/00[0-9] >"$work/tenth.list"
run j1tenth "$convert" $(cat "$work/tenth.list") --out-dir "$work/out-tenth" -t txt -j 1 -q || true

echo "unrtf once per file"
run unrtf sh -c "find '$work/letters' -name '*.rtf' -print0 | xargs -0 -n1 unrtf --text >/dev/null 2>&1"

fi
if has sample; then
echo "richconvert -j1 on the sample"
run samplerc "$convert" "$work/sample" --out-dir "$work/out-sample" -t txt -j 1 -q || true
echo "LibreOffice batch conversion of the sample"
# One soffice takes 200 files: given a thousand it stops, with status 0,
# after about 250 of them.
lo_status=ok
run samplelo timeout -k 10 "$limit" sh -c "ls '$work'/sample/*.rtf | xargs -n 200 soffice \
  --headless --norestore '$profile' --convert-to 'txt:Text (encoded):UTF8' \
  --outdir '$work/out-lo'" >/dev/null 2>&1 || lo_status="failed or timed out"
lo_done=$(ls "$work/out-lo" 2>/dev/null | wc -l)

fi
if has big; then
echo "generating the ${big_mb} MB document"
python3 "$root/bench/gen_rtf.py" "$work/big.rtf" "$big_mb"
big_size=$(python3 -c "import os; print(round(os.path.getsize('$work/big.rtf') / 1e6, 1))")
echo "richconvert to PDF"
run bigrc "$convert" "$work/big.rtf" -o "$work/big-rc.pdf" || true
echo "LibreOffice to PDF"
mkdir -p "$work/big-lo"
big_lo_status=ok
run biglo timeout -k 10 "$limit" soffice --headless --norestore "$profile" --convert-to pdf \
  --outdir "$work/big-lo" "$work/big.rtf" >/dev/null 2>&1 || big_lo_status="failed or timed out"
fi
pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {print $2}'; }

row() {
  local label="$1" name="$2" files="$3"
  local s
  s=$(seconds "$name")
  printf "| %-34s | %8.2fs | %9.0f | %8.2f | %6s MiB |\n" "$label" "$s" \
    "$(calc "$files / max($s, 0.001)")" "$(calc "1000 * $s / $files")" "$(peak_mib "$name")"
}
if has small; then
echo
echo "== $count small files ($total_mb MB) to text =="
printf "| %-34s | %9s | %9s | %8s | %9s |\n" "Tool" "Time" "Files/s" "ms/file" "Peak"
printf "| %-34s | %9s | %9s | %8s | %9s |\n" "---" "---" "---" "---" "---"
row "richconvert -j1" j1 "$count"
row "richconvert -j2" j2 "$count"
row "richconvert -j1, a tenth of the set" j1tenth "$((count / 10))"
row "unrtf --text, once per file" unrtf "$count"
echo
echo "-j1 against UnRTF per file: x $(calc "round($(seconds unrtf) / $(seconds j1), 2)") (target: 5)"
echo "-j2 against -j1: x $(calc "round($(seconds j1) / $(seconds j2), 2)") (target: 1.7)"

fi
if has sample; then
echo
echo "== sample of $sample files to text =="
printf "| %-34s | %9s | %9s | %8s | %9s |\n" "Tool" "Time" "Files/s" "ms/file" "Peak"
printf "| %-34s | %9s | %9s | %8s | %9s |\n" "---" "---" "---" "---" "---"
row "richconvert -j1" samplerc "$sample"
row "LibreOffice batch ($lo_done outputs, $lo_status)" samplelo "$sample"
echo "LibreOffice against -j1: x $(calc "round($(seconds samplelo) / $(seconds samplerc), 1)")"

fi
if has big; then
echo
echo "== ${big_size} MB document to PDF =="
echo "richconvert: $(seconds bigrc) s, $(pages "$work/big-rc.pdf") pages, peak $(peak_mib bigrc) MiB"
echo "LibreOffice: $(seconds biglo) s ($big_lo_status), $(pages "$work/big-lo/big.pdf") pages, peak $(peak_mib biglo) MiB"
echo "LibreOffice against richconvert: x $(calc "round($(seconds biglo) / $(seconds bigrc), 1)") (target: 10)"
fi
