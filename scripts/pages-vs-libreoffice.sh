#!/usr/bin/env bash
# Our pages of the shared corpus beside LibreOffice's. LibreOffice's pages
# are those of its PDF as pdftotext took them off into
# tests/realdocs/libreoffice/ (each page ends with a form feed; see
# scripts/realdocs-words.sh), so LibreOffice is not needed here. Ours are
# richconvert's PDF, read by poppler the same way. Prints each file whose
# page count differs, each file where LibreOffice repeats a running head or
# foot (the same first or last line on every page) that our pages lack, and
# the totals.
#
# usage: scripts/pages-vs-libreoffice.sh [richconvert]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
convert="${1:-$root/build/richconvert/richconvert}"
corpus="${LRV_SHARED_CORPUS:-$root/../shared/corpus}"
refs="$root/tests/realdocs/libreoffice"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$corpus"
while IFS= read -r rel; do
  ref="$refs/${rel%.*}.txt"
  [ -f "$ref" ] || continue
  rm -f "$work/out.pdf" "$work/out.txt"
  if timeout 120 "$convert" "$rel" -o "$work/out.pdf" -q 2>/dev/null; then
    pdftotext "$work/out.pdf" "$work/out.txt" 2>/dev/null || true
  fi
  python3 - "$rel" "$ref" "$work/out.txt" <<'PY'
import os, sys, unicodedata
rel, ref, ours = sys.argv[1:]
def pages(path):
    # NFKC: Qt's PDF writer maps a CJK glyph that a font shares with a
    # Kangxi radical (U+2F00...) back to the radical, LibreOffice to the
    # ideograph; both are the same character to a reader.
    text = unicodedata.normalize("NFKC", open(path, encoding="utf-8", errors="replace").read())
    parts = text.split("\f")
    if parts and not parts[-1].strip():
        parts = parts[:-1]
    return [[l.strip() for l in p.split("\n") if l.strip()] for p in parts]
theirs = pages(ref)
mine = pages(ours) if os.path.exists(ours) else None
status = "same" if mine is not None and len(mine) == max(1, len(theirs)) else "differs"
print("COUNT\t%s\t%s\t%s\t%s" % (status, rel, "failed" if mine is None else len(mine), len(theirs)))
# A running head or foot: the same first (or last) line on every one of two or more pages.
if mine and len(theirs) >= 2 and all(theirs):
    for where, pick in (("head", lambda p: p[0]), ("foot", lambda p: p[-1])):
        lines = {pick(p) for p in theirs}
        if len(lines) != 1:
            continue
        line = lines.pop()
        if any(c.isdigit() for c in line) and len(line) < 12:
            continue  # a page number: it differs from page to page in ours too
        shown = sum(1 for p in mine if line in p)
        print("RUNNING\t%s\t%s\t%d of %d pages\t%s" % (where, rel, shown, len(mine), line[:60]))
PY
done < <(find . -type f -iname '*.rtf' | sed 's|^\./||' | sort) >"$work/report"
grep '^COUNT	differs' "$work/report" | cut -f3- | awk -F'\t' '{printf "%s\tours %s\tLibreOffice %s\n", $1, $2, $3}'
grep '^RUNNING' "$work/report" | awk -F'\t' '{split($4, a, " "); if (a[1] != a[3]) printf "running %s missing: %s (%s): %s\n", $2, $3, $4, $5}'
total=$(grep -c '^COUNT' "$work/report")
same=$(grep -c '^COUNT	same' "$work/report")
read_ok=$(grep '^COUNT' "$work/report" | grep -vc '	failed	' || true)
running=$(grep -c '^RUNNING' "$work/report" || true)
running_ok=$(grep '^RUNNING' "$work/report" | awk -F'\t' '{split($4, a, " "); if (a[1] == a[3]) n++} END {print n + 0}')
echo "same number of pages: $same of $total files ($((100 * same / total)) %); of the $read_ok that read without error: $((100 * same / read_ok)) %"
echo "running heads and feet LibreOffice repeats on every page: $running; on every one of our pages: $running_ok"
