#!/usr/bin/env bash
# The HTML writer on the reader benchmark's prose document (gen_rtf.py,
# BIG_MB, default 14): its size beside Qt's export of the same document and
# beside pandoc's HTML (where pandoc is installed), and the conversion time
# of richconvert -t html beside -t txt (best of three each).
#
# usage: bench/html_bench.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LRV_BUILD_DIR:-$root/build-release}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target richconvert html_export -j"$(nproc)" >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/gen_rtf.py" "$work/big.rtf" "${BIG_MB:-14}" >/dev/null
size=$(python3 -c "import os; print(round(os.path.getsize('$work/big.rtf') / 1e6, 1))")
echo "prose document, $size MB:"
"$build/bench/html_export" "$work/big.rtf" "$work/ours.html" "$work/qt.html" | sed 's/^/  /'
python3 -c "import os; print('  ours is %.2f of the size of Qt\'s export' % (os.path.getsize('$work/ours.html') / os.path.getsize('$work/qt.html')))"
if command -v pandoc >/dev/null; then
  /usr/bin/time -f '%e' -o "$work/pandoc.time" pandoc -f rtf -t html -s "$work/big.rtf" -o "$work/pandoc.html" 2>/dev/null || true
  [ -f "$work/pandoc.html" ] && echo "  pandoc: $(stat -c %s "$work/pandoc.html") bytes in $(cat "$work/pandoc.time") s"
fi
best() { # command...: the best wall time of three runs
  local best=""
  for _ in 1 2 3; do
    /usr/bin/time -f '%e' -o "$work/t" "$@" >/dev/null 2>&1
    t=$(cat "$work/t")
    if [ -z "$best" ] || python3 -c "import sys; sys.exit(0 if $t < $best else 1)"; then best=$t; fi
  done
  echo "$best"
}
html=$(best "$build/richconvert/richconvert" "$work/big.rtf" -o "$work/c.html" -q)
txt=$(best "$build/richconvert/richconvert" "$work/big.rtf" -o "$work/c.txt" -q)
echo "  richconvert -t html $html s, -t txt $txt s: $(python3 -c "print('%.2f' % ($html / $txt))") times"
