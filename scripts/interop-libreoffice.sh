#!/usr/bin/env bash
# Interoperability check of the RTF writer with LibreOffice: builds a rich
# document (formatted paragraphs, several scripts, a bulleted list with two
# levels, a numbered list, a table), writes it with documentToRtf as a full
# document and as a fragment, converts each RTF to plain text with
# LibreOffice headless and compares with the document's own text (the
# tst_interop test of tests/corpus). Prints every line that differs, and
# keeps the RTF files and LibreOffice's texts in the output directory.
#
# usage: scripts/interop-libreoffice.sh [output-dir]   (default: a new temporary directory)
# LibreOffice is installed with apt-get when missing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LRV_BUILD_DIR:-$root/build}"
out="${1:-$(mktemp -d)}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

if ! command -v soffice >/dev/null; then
  echo "installing libreoffice-writer-nogui"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get install -y --no-install-recommends libreoffice-writer-nogui >/dev/null
fi

cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target tst_interop -j"$(nproc)" >/dev/null

set +e
LRV_INTEROP_OUTPUT_DIR="$out" QT_QPA_PLATFORM=offscreen \
  "$build/tests/corpus/tst_interop" -maxwarnings 0 2>&1 |
  grep -v '^QStandardPaths' | sed -n '/^\(PASS\|FAIL\|XFAIL\|XPASS\|SKIP\|QWARN\|QINFO\|Totals\)/,$p'
status=${PIPESTATUS[0]}
set -e
echo
echo "written RTF and LibreOffice's text kept in $out:"
ls "$out"
exit "$status"
