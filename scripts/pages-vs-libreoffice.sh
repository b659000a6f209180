#!/usr/bin/env bash
# Our page counts of the shared corpus beside LibreOffice's. LibreOffice's
# pages are those of its PDF as pdftotext took them off into
# tests/realdocs/libreoffice/ (pages end with a form feed; see
# scripts/realdocs-words.sh), so LibreOffice is not needed here. Ours are
# richconvert's PDF, counted by pdfinfo. Prints each file whose count
# differs, then the share of files with the same count.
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
same=0
total=0
while IFS= read -r rel; do
  ref="$refs/${rel%.*}.txt"
  [ -f "$ref" ] || continue
  theirs=$(python3 -c 'import sys; t=open(sys.argv[1],encoding="utf-8",errors="replace").read(); print(max(1, t.count("\f")))' "$ref")
  pdf="$work/out.pdf"
  rm -f "$pdf"
  if ! timeout 120 "$convert" "$rel" -o "$pdf" -q 2>/dev/null; then
    ours="failed"
  else
    ours=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
  fi
  total=$((total + 1))
  if [ "$ours" = "$theirs" ]; then
    same=$((same + 1))
  else
    printf '%s\tours %s\tLibreOffice %s\n' "$rel" "$ours" "$theirs"
  fi
done < <(find . -type f -iname '*.rtf' | sed 's|^\./||' | sort)
echo "same number of pages: $same of $total files ($((100 * same / total)) %)"
