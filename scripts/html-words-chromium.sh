#!/usr/bin/env bash
# Chromium's print of our HTML beside our text output: for every corpus file
# richconvert writes HTML and text, headless Chromium prints the HTML to PDF
# and pdftotext takes its words off. Prints each file where Chromium's pages
# show less than 99 % of the words of our text (a word: a run of letters and
# digits, case-folded; in scripts written without spaces every character),
# then the mean share and the number of files at 99 % or more.
#
# usage: scripts/html-words-chromium.sh [richconvert]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
convert="${1:-$root/build/richconvert/richconvert}"
corpus="${LRV_SHARED_CORPUS:-$root/../shared/corpus}"
chromium="$(command -v chromium || command -v chromium-browser || true)"
[ -n "$chromium" ] || { echo "chromium is not installed (apt-get install chromium)"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$corpus"
find . -type f -iname '*.rtf' | sed 's|^\./||' | sort | while IFS= read -r rel; do
  name=$(echo "$rel" | tr '/' '_')
  "$convert" "$rel" -o "$work/$name.html" -q 2>/dev/null || continue
  "$convert" "$rel" -o "$work/$name.txt" -q 2>/dev/null || continue
  timeout 60 "$chromium" --headless --no-sandbox --disable-gpu --no-pdf-header-footer \
    --user-data-dir="$work/profile" --print-to-pdf="$work/$name.pdf" "file://$work/$name.html" \
    >/dev/null 2>&1 || true
  pdftotext "$work/$name.pdf" "$work/$name.chromium.txt" 2>/dev/null || : >"$work/$name.chromium.txt"
  python3 - "$rel" "$work/$name.txt" "$work/$name.chromium.txt" <<'PY'
import re, sys, unicodedata
from collections import Counter
def words(path):
    text = open(path, encoding="utf-8", errors="replace").read().replace("\u00ad", "")
    text = unicodedata.normalize("NFKC", text).casefold()
    out = []
    for w in re.findall(r"\w+", text):
        if any(unicodedata.east_asian_width(c) in "WF" for c in w):
            out.extend(w)
        else:
            out.append(w)
    return Counter(out)
ours, theirs = words(sys.argv[2]), words(sys.argv[3])
total = sum(ours.values())
kept = sum(min(n, theirs[w]) for w, n in ours.items())
print("%s\t%d\t%d" % (sys.argv[1], kept, total))
PY
done >"$work/report"
python3 - "$work/report" <<'PY'
import sys
rows = [l.rstrip("\n").split("\t") for l in open(sys.argv[1])]
shares = []
for rel, kept, total in rows:
    kept, total = int(kept), int(total)
    if total == 0:
        continue
    share = kept / total
    shares.append(share)
    if share < 0.99:
        print("%5.1f %%  %s (%d of %d words)" % (100 * share, rel, kept, total))
print("files: %d; mean share of our text's words that Chromium's print shows: %.1f %%; at 99 %% or more: %d"
      % (len(shares), 100 * sum(shares) / max(1, len(shares)), sum(1 for s in shares if s >= 0.99)))
PY
