#!/usr/bin/env bash
# Compares richprobe and the RTF writer with other RTF readers on the same
# inputs, in one run:
#   - the generated formatted-paragraph document (gen_rtf.py, 10 MB)
#   - a document of about the same size written by LibreOffice (a generated
#     HTML document converted to RTF)
#   - a 50 MB document with many tables (gen_rtf.py --tables)
#   - a 100 MB picture-heavy document (gen_rtf.py --pictures)
# Tools: richprobe (read), rtf_passes (in one process: the tokenizer alone,
# the read without richprobe's start-up, the writer; each shown on its own
# row), LibreOffice headless conversion to text, pandoc's RTF reader
# (pandoc -f rtf -t plain) and unrtf --text.
#
# Prints wall time, MB/s of input, how many times faster richprobe is than
# each tool ("rp x"), and peak resident memory (/usr/bin/time %M).
# Every run is bounded by a timeout (PEER_TIMEOUT seconds, default 300);
# pandoc's heap is bounded by PANDOC_HEAP (default 6g).
#
# usage: bench/peers_bench.sh [--quick]    (--quick: inputs at a tenth of the size)
# The peers are installed with apt-get when missing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LRV_BUILD_DIR:-$root/build}"
limit="${PEER_TIMEOUT:-300}"
heap="${PANDOC_HEAP:-6g}"
scale=1
[ "${1:-}" = "--quick" ] && scale=0.1

need=()
command -v soffice >/dev/null || need+=(libreoffice-writer-nogui)
command -v pandoc >/dev/null || need+=(pandoc)
command -v unrtf >/dev/null || need+=(unrtf)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing ${need[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get install -y --no-install-recommends "${need[@]}" >/dev/null
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target richprobe rtf_passes -j"$(nproc)" >/dev/null
probe="$build/richprobe/richprobe"
passes="$build/bench/rtf_passes"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The tools run in the scratch folder: unrtf writes the pictures it meets
# into the current directory.
cd "$work"
export HOME="$work/home"
mkdir -p "$HOME" "$work/out"
profile="-env:UserInstallation=file://$work/profile"
export QT_QPA_PLATFORM=offscreen

mb() { python3 -c "print(max(1, round($1 * $scale, 1)))"; }

echo "generating inputs"
python3 "$root/bench/gen_rtf.py" "$work/paragraphs.rtf" "$(mb 10)"
python3 "$root/bench/gen_rtf.py" "$work/tables.rtf" "$(mb 50)" --tables
python3 "$root/bench/gen_rtf.py" "$work/pictures.rtf" "$(mb 100)" --pictures
# LibreOffice's RTF of this HTML is a little over twice its size.
python3 - "$work/office.html" "$(mb 4.7)" <<'PY'
import random, sys
out, size = sys.argv[1], float(sys.argv[2]) * 1e6
rng = random.Random(1)
words = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
         "incididunt ut labore et dolore magna aliqua café über Ελληνικά русский").split()
with open(out, "w", encoding="utf-8") as f:
    f.write('<!DOCTYPE html><html><head><meta charset="utf-8"><title>b</title></head><body>\n')
    n = 0
    while f.tell() < size:
        n += 1
        ws = []
        for _ in range(rng.randrange(20, 60)):
            w, r = rng.choice(words), rng.random()
            ws.append("<b>%s</b>" % w if r < .05 else "<i>%s</i>" % w if r < .1 else w)
        f.write("<p>%s</p>\n" % " ".join(ws))
        if n % 50 == 0:
            f.write("<h2>Section %d</h2>\n<ul><li>first point</li><li>second point</li></ul>\n" % n)
    f.write("</body></html>\n")
PY
mkdir -p "$work/conv"
timeout -k 10 "$limit" soffice --headless --norestore "$profile" --infilter="HTML (StarWriter)" \
  --convert-to "rtf:Rich Text Format" --outdir "$work/conv" "$work/office.html" >/dev/null 2>&1 || true
if [ -s "$work/conv/office.rtf" ]; then
  mv "$work/conv/office.rtf" "$work/libreoffice.rtf"
else
  echo "LibreOffice could not write the RTF input; it is left out"
fi

# run <tool> <input>: one bounded run; prints "status seconds peak-KiB extra".
run() {
  local tool="$1" input="$2" status=ok extra=""
  local out="$work/out/$tool.txt"
  rm -f "$out" "$work/time"
  local cmd=()
  case "$tool" in
    richprobe) cmd=("$probe" "$input") ;;
    passes) cmd=("$passes" "$input" 1) ;;
    libreoffice) cmd=(soffice --headless --norestore "$profile"
                      --convert-to "txt:Text (encoded):UTF8" --outdir "$work/out" "$input") ;;
    pandoc) cmd=(pandoc +RTS "-M$heap" -RTS -f rtf -t plain "$input" -o "$out") ;;
    unrtf) cmd=(unrtf --text "$input") ;;
  esac
  set +e
  /usr/bin/time -f "%e %M" -o "$work/time" timeout -k 10 "$limit" "${cmd[@]}" >"$work/out/stdout" 2>"$work/out/stderr"
  local rc=$?
  set -e
  # 124: timed out; 137: killed after the grace period that follows.
  if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
    status=timeout
  elif [ $rc -ne 0 ]; then
    status="exit$rc"
  fi
  case "$tool" in
    richprobe) [ "$(cat "$work/out/stdout")" = "Success" ] || status="${status}/no-success" ;;
    passes) extra=$(awk '$1 == "tokenizer" { t = $(NF-1) } $1 == "read" && $2 != "written" { r = $(NF-1); rs = $(NF-3) }
                         $1 == "write" && $2 != "document" { w = $(NF-1) }
                         END { print t "," r "," rs "," w }' "$work/out/stdout") ;;
    libreoffice) local txt="$work/out/$(basename "${input%.rtf}").txt"
                 [ -s "$txt" ] || status="${status}/no-output"; rm -f "$txt" ;;
    pandoc) [ -s "$out" ] || status="${status}/no-output" ;;
    unrtf) [ -s "$work/out/stdout" ] || status="${status}/no-output" ;;
  esac
  local secs kib
  read -r secs kib < <(tail -n 1 "$work/time")
  echo "$status $secs $kib ${extra:--}"
}

printf "\nRTF readers on the same inputs (%s cores, timeout %ss)\n" "$(nproc)" "$limit"
printf "%-18s %8s  %-16s %-14s %9s %9s %8s %10s\n" input MB tool status seconds "MB/s" "rp x" "peak MiB"
for name in paragraphs libreoffice tables pictures; do
  input="$work/$name.rtf"
  [ -f "$input" ] || continue
  size=$(stat -c %s "$input")
  rp_secs=""
  for tool in richprobe passes libreoffice pandoc unrtf; do
    read -r status secs kib extra < <(run "$tool" "$input")
    [ "$tool" = richprobe ] && rp_secs="$secs"
    python3 - "$name" "$size" "$tool" "$status" "$secs" "$kib" "$rp_secs" "$extra" <<'PY'
import sys
name, size, tool, status, secs, kib, rp, extra = sys.argv[1:9]
mb = int(size) / 1e6
secs = float(secs)
peak = int(kib) / 1024
def row(label, st, seconds, rate, ratio, peak_text):
    print("%-18s %8.1f  %-16s %-14s %9s %9s %8s %10s" % (name, mb, label, st, seconds, rate, ratio, peak_text))
if tool == "passes":
    # One process: the tokenizer alone, the read without start-up, the writer.
    tok, rd, rd_secs, wr = (extra.split(",") + ["", "", "", ""])[:4]
    ok = status == "ok"
    row("tokenizer only", status, "-", tok if ok and tok else "-", "-", "-")
    row("read in process", status, rd_secs if ok and rd_secs else "-", rd if ok and rd else "-", "-", "-")
    row("writer", status, "-", wr if ok and wr else "-", "-", "%.1f" % peak)
else:
    rate = "%.2f" % (mb / secs) if status == "ok" and secs > 0 else "-"
    ratio = "%.2f" % (secs / float(rp)) if status == "ok" and rp and float(rp) > 0 and tool != "richprobe" else "-"
    row(tool, status, "%.2f" % secs, rate, ratio, "%.1f" % peak)
PY
  done
done
cat <<'TXT'

rp x: the tool's wall time divided by richprobe's on the same input (above 1:
richprobe is faster). The three rtf_passes rows come from one process: the
tokenizer alone over the bytes (no document), the read into a document
without richprobe's start-up, and the writer's MB/s of RTF written (on a
clone of the document); its peak memory covers the whole process (read,
write, read of the output). A status other than ok means the tool timed out,
failed, or gave no output; its time is then the time until it stopped.
TXT
