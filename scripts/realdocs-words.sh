#!/usr/bin/env bash
# Words of the shared corpus that LibreOffice shows and our reader keeps.
#
# For every RTF file of the corpus (../shared/corpus, or LRV_SHARED_CORPUS)
# LibreOffice lays the file out (headless conversion to PDF) and pdftotext
# takes the words off its pages into tests/realdocs/libreoffice/, which is
# committed, so that tst_realdocs compares without LibreOffice. Then the test
# runs and this prints the figures: files measured, mean share of
# LibreOffice's words kept, and the files with the lowest share, with the
# words they miss most.
#
# usage: scripts/realdocs-words.sh [--refresh]
#   --refresh   convert every file again (default: only files without a text)
# LRV_LO_PDF_DIR keeps LibreOffice's PDFs between runs (default: a temporary
# folder). LibreOffice and poppler-utils are installed with apt-get if missing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LRV_BUILD_DIR:-$root/build}"
corpus="${LRV_SHARED_CORPUS:-$root/../shared/corpus}"
refs="$root/tests/realdocs/libreoffice"
pdfs="${LRV_LO_PDF_DIR:-$(mktemp -d)}"
refresh=0
[ "${1:-}" = "--refresh" ] && refresh=1

need=()
command -v soffice >/dev/null || need+=(libreoffice-writer-nogui)
command -v pdftotext >/dev/null || need+=(poppler-utils)
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get install -y --no-install-recommends "${need[@]}" >/dev/null
fi

profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT
cd "$corpus"
find . -type f -iname '*.rtf' | sed 's|^\./||' | sort | while IFS= read -r rel; do
  txt="$refs/${rel%.*}.txt"
  [ $refresh -eq 0 ] && [ -f "$txt" ] && continue
  pdf="$pdfs/${rel%.*}.pdf"
  mkdir -p "$(dirname "$txt")" "$(dirname "$pdf")"
  if [ ! -f "$pdf" ] || [ $refresh -eq 1 ]; then
    timeout 120 soffice -env:UserInstallation="file://$profile" --headless \
      --convert-to pdf --outdir "$(dirname "$pdf")" "$rel" >/dev/null 2>&1 || true
  fi
  if [ -f "$pdf" ]; then
    pdftotext -enc UTF-8 "$pdf" "$txt"
  else
    echo "LibreOffice made no PDF of $rel" >&2
  fi
done

cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target tst_realdocs -j"$(nproc)" >/dev/null
report="$(mktemp)"
LRV_WORDS_REPORT="$report" QT_QPA_PLATFORM=offscreen \
  "$build/tests/realdocs/tst_realdocs" wordsLibreOfficeShows 2>&1 | grep -E '^(QINFO|FAIL|PASS|SKIP)' || true
echo
awk -F'\t' '{ n++; s += $2; if ($2 >= 98) a++; if ($2 < 90) b++ }
  END { printf "%d files with words on LibreOffice'"'"'s pages; mean share kept %.1f %%; %d at 98 %% or more; %d under 90 %%\n", n, s / n, a, b }' "$report"
echo
echo "lowest shares (file, kept %, our words LibreOffice lacks %, their words, ours, words missed most):"
sort -t$'\t' -k2,2n "$report" | head -n "${LRV_WORDS_WORST:-15}" | column -t -s$'\t'
rm -f "$report"
