#!/usr/bin/env bash
# The page layout's speed, in one run:
# - the reader benchmark's prose document (gen_rtf.py, BIG_MB, default 14)
#   to PDF by richconvert (its pages painted by one process a core, and by
#   one process with -j 1) and by LibreOffice headless (skipped where
#   soffice is missing), wall time, pages and peak memory;
# - documents with a footnote on every page, 500 and 1,000 pages, to PDF:
#   the time should double with the pages.
#
# usage: bench/pages_bench.sh [path/to/richconvert]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
convert="${1:-}"
if [ -z "$convert" ]; then
  build="${LRV_BUILD_DIR:-$root/build-release}"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target richconvert -j"$(nproc)" >/dev/null
  convert="$build/richconvert/richconvert"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
big_mb="${BIG_MB:-14}"

timed() { # name command...: wall seconds and peak MiB into $work/name.time
  local name=$1
  shift
  /usr/bin/time -f '%e %M' -o "$work/$name.time" "$@" >/dev/null 2>&1 || true
}
seconds() { awk '{print $1}' "$work/$1.time"; }
peak() { awk '{printf "%.0f", $2 / 1024}' "$work/$1.time"; }
pages() { pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {print $2}'; }

python3 "$root/bench/gen_rtf.py" "$work/big.rtf" "$big_mb" >/dev/null
size=$(python3 -c "import os; print(round(os.path.getsize('$work/big.rtf') / 1e6, 1))")
timed ours "$convert" "$work/big.rtf" -o "$work/big.pdf" -q
timed ours1 "$convert" "$work/big.rtf" -o "$work/big-1.pdf" -q -j 1
echo "prose document, $size MB, to PDF:"
echo "  richconvert        $(seconds ours) s, $(pages "$work/big.pdf") pages, $(peak ours) MiB (pages painted by $(nproc) processes)"
echo "  richconvert -j 1   $(seconds ours1) s, $(pages "$work/big-1.pdf") pages, $(peak ours1) MiB (one process)"
if command -v soffice >/dev/null; then
  mkdir -p "$work/lo"
  timed lo timeout 1800 soffice --headless --norestore "-env:UserInstallation=file://$work/profile" \
    --convert-to pdf --outdir "$work/lo" "$work/big.rtf"
  echo "  LibreOffice        $(seconds lo) s, $(pages "$work/lo/big.pdf") pages, $(peak lo) MiB"
  python3 -c "print('  LibreOffice takes %.1f times as long (%.1f times -j 1)' % ($(seconds lo) / max($(seconds ours), 0.001), $(seconds lo) / max($(seconds ours1), 0.001)))"
else
  echo "  LibreOffice        not installed (skipped)"
fi

# A footnote on every page: 40 paragraphs a page, one of them with a note.
python3 - "$work" <<'PY'
import sys
for pages in (500, 1000):
    with open(f"{sys.argv[1]}/notes-{pages}.rtf", "w") as f:
        f.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}")
        f.write("{\\footer\\pard\\qc Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}")
        for p in range(pages):
            for i in range(36):
                f.write("\\pard Paragraph %d of page %d." % (i, p))
                if i == 10:
                    f.write("{\\super\\chftn}{\\footnote\\pard\\plain\\fs20{\\super\\chftn} "
                            "The note of page %d, a line of its own.}" % p)
                f.write("\\par\n")
        f.write("}")
PY
echo "a footnote on every page, to PDF:"
for n in 500 1000; do
  timed "notes$n" "$convert" "$work/notes-$n.rtf" -o "$work/notes-$n.pdf" -q
  echo "  $n pages asked: $(pages "$work/notes-$n.pdf") pages in $(seconds "notes$n") s, $(peak "notes$n") MiB"
done
python3 -c "print('  1,000 against 500: %.2f times the time' % ($(seconds notes1000) / max($(seconds notes500), 0.001)))"
