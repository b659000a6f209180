#!/usr/bin/env bash
# Time and peak memory of richprobe on hostile table input: cells without
# rows, deep \itap, negative and decreasing edges, very wide rows, and many
# rows with merges.
#
# usage: bench/hostile_tables.sh [path/to/richprobe]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
probe="${1:-}"
if [ -z "$probe" ]; then
  build="${LRV_BUILD_DIR:-$root/build}"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target richprobe -j"$(nproc)" >/dev/null
  probe="$build/richprobe/richprobe"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import sys
w = sys.argv[1]
def write(name, body):
    with open(f"{w}/{name}.rtf", "w") as f:
        f.write("{\\rtf1 " + body + "}")
write("cells-without-row-100k", "\\intbl " + "x\\cell " * 100000)
write("itap-100000", "\\itap100000 deep\\cell\\nestrow\\par")
write("itap-cycles-2000", "".join("\\pard\\itap%d x\\nestcell\\nestrow\\pard\\itap0 y\\par " % (i % 60 + 1) for i in range(2000)))
write("decreasing-edges-3000-rows", "".join("\\trowd\\cellx%d\\cellx%d\\intbl a\\cell b\\cell\\row " % (-i, 3000 - i) for i in range(3000)))
write("row-5000-cells", "".join("\\trowd" + "".join("\\cellx%d" % (100 * (c + 1)) for c in range(5000)) + "\\intbl " + "c\\cell " * 5000 + "\\row " for _ in range(3)))
write("rows-100k", "\\trowd\\cellx2000 " + "\\intbl r\\cell\\row " * 100000)
write("vmerge-rows-20k", "".join("\\trowd\\clvmgf\\cellx2000\\cellx4000\\intbl a\\cell b\\cell\\row " if i == 0 else "\\trowd\\clvmrg\\cellx2000\\cellx4000\\intbl \\cell b\\cell\\row " for i in range(20000)))
PY

printf '%-30s %10s %8s %10s  %s\n' input bytes seconds "peak MiB" result
for f in "$work"/*.rtf; do
  /usr/bin/time -f "%e %M" -o "$work/time" timeout 300 "$probe" "$f" >"$work/out" 2>/dev/null || true
  read -r secs kib <"$work/time" || { secs="?"; kib=0; }
  printf '%-30s %10s %8s %10s  %s\n' "$(basename "$f" .rtf)" "$(stat -c %s "$f")" "$secs" \
    "$(awk -v k="$kib" 'BEGIN { printf "%.1f", k / 1024 }')" "$(cat "$work/out")"
done
