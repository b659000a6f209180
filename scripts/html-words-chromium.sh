#!/usr/bin/env bash
# Chromium's print of our HTML beside our text output: for every corpus file
# richconvert writes HTML and text, headless Chromium prints the HTML to PDF
# and pdftotext takes its words off. Prints each file where Chromium's pages
# show less than 99 % of the words of our text (a word: a run of letters and
# digits, case-folded; in scripts written without spaces every character; a
# word of the print that pdftotext made of several of ours counts for them),
# then the mean share and the number of files at 99 % or more.
#
# usage: scripts/html-words-chromium.sh [richconvert]
# LRV_JOBS: files printed at once (default: the number of cores);
# LRV_KEEP: a folder that keeps the HTML, text and PDF of every file, and
# for each file below 99 % the words missing from the print (NAME.missing).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
convert="${1:-$root/build/richconvert/richconvert}"
convert="$(cd "$(dirname "$convert")" && pwd)/$(basename "$convert")"
corpus="${LRV_SHARED_CORPUS:-$root/../shared/corpus}"
chromium="$(command -v chromium || command -v chromium-browser || true)"
[ -n "$chromium" ] || { echo "chromium is not installed (apt-get install chromium)"; exit 77; }
command -v pdftotext >/dev/null || { echo "pdftotext is not installed (apt-get install poppler-utils)"; exit 77; }
if [ -n "${LRV_KEEP:-}" ]; then
  mkdir -p "$LRV_KEEP"
  work="$(cd "$LRV_KEEP" && pwd)"
else
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
fi
jobs="${LRV_JOBS:-$(nproc)}"

cat >"$work/words.py" <<'PY'
import re, sys, unicodedata
from collections import Counter

def words(path):
    text = open(path, encoding="utf-8", errors="replace").read().replace("\u00ad", "")
    text = unicodedata.normalize("NFKC", text).casefold()
    out = []
    for run in re.findall(r"\w+", text):
        # Each wide character is a word of its own; the letters and digits
        # between them are words as elsewhere.
        word = ""
        for c in run:
            if unicodedata.east_asian_width(c) in "WF":
                if word:
                    out.append(word)
                word = ""
                out.append(c)
            else:
                word += c
        if word:
            out.append(word)
    return Counter(out)

def split(word, missing):
    """word as two or more words that are still missing, else None."""
    for i in range(len(word) - 1, 0, -1):
        head, rest = word[:i], word[i:]
        if missing[head] <= 0:
            continue
        missing[head] -= 1
        if missing[rest] > 0:
            missing[head] += 1
            return [head, rest]
        tail = split(rest, missing)
        missing[head] += 1
        if tail:
            return [head] + tail
    return None

rel, ours_path, theirs_path, missing_path = sys.argv[1:5]
ours, theirs = words(ours_path), words(theirs_path)
total = sum(ours.values())
kept = sum(min(n, theirs[w]) for w, n in ours.items())
# pdftotext joins words the print shows apart: a word broken at a hyphen at
# the end of a line, a note's mark after its word, and a line of one-letter
# words set apart by equal spaces (taken for letter-spaced text). A word of
# the print that is none of ours counts for the words of ours it is made of.
missing = ours - theirs
for word, n in sorted((theirs - ours).items(), key=lambda item: -len(item[0])):
    for _ in range(n):
        parts = split(word, missing)
        if not parts:
            break
        for part in parts:
            missing[part] -= 1
        kept += len(parts)
print("%s\t%d\t%d" % (rel, kept, total))
if total and kept < 0.99 * total:
    with open(missing_path, "w", encoding="utf-8") as out:
        for w, n in (+missing).most_common():
            out.write("%d\t%s\n" % (n, w))
PY

one() {
  rel="$1"
  name=$(echo "$rel" | tr '/' '_')
  "$convert" "$rel" -o "$work/$name.html" -q 2>/dev/null || return 0
  "$convert" "$rel" -o "$work/$name.txt" -q 2>/dev/null || return 0
  profile="$(mktemp -d "$work/profile.XXXXXX")"
  timeout 60 "$chromium" --headless --no-sandbox --disable-gpu --no-pdf-header-footer \
    --user-data-dir="$profile" --print-to-pdf="$work/$name.pdf" "file://$work/$name.html" \
    >/dev/null 2>&1 || true
  rm -rf "$profile"
  pdftotext "$work/$name.pdf" "$work/$name.chromium.txt" 2>/dev/null || : >"$work/$name.chromium.txt"
  python3 "$work/words.py" "$rel" "$work/$name.txt" "$work/$name.chromium.txt" \
    "$work/$name.missing" >"$work/$name.row"
}
export -f one
export convert chromium work

cd "$corpus"
find . -type f -iname '*.rtf' -print0 | sed -z 's|^\./||' | sort -z |
  xargs -0 -n 1 -P "$jobs" bash -c 'one "$1"' _
cat "$work"/*.row | sort >"$work/report"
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
