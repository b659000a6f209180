#!/usr/bin/env bash
# Table reading speed, side by side:
#   - one long table (8000 rows x 6 cells; bench/gen_table.py makes it as RTF
#     and as HTML from one generator): richprobe and UnRTF on the RTF, and in
#     one process (table_read) the reader against QTextDocument::setHtml
#     building the same table from the HTML;
#   - the 52 MB many-tables document of the reader benchmark
#     (gen_rtf.py --tables, nested tables in one cell out of eight).
# Times are processor time (user + system, best of RUNS, default 3): on a
# shared machine wall time measures the other processes too. Wall time of
# the best run is shown beside it.
#
# usage: bench/table_bench.sh [rows]    (default 8000)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LRV_BUILD_DIR:-$root/build}"
runs="${RUNS:-3}"
rows="${1:-8000}"
command -v unrtf >/dev/null || { echo "unrtf is missing (scripts/setup.sh installs it)"; exit 1; }
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target richprobe table_read -j"$(nproc)" >/dev/null
probe="$build/richprobe/richprobe"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" # unrtf writes pictures it meets into the current directory
export QT_QPA_PLATFORM=offscreen

best() { # label command... : best processor time of $runs runs
  local label="$1"; shift
  local cpu="" wall="" kib=""
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%U %S %e %M" -o "$work/time" "$@" >/dev/null 2>&1 || true
    read -r u s e m <"$work/time"
    local c; c=$(python3 -c "print(round($u + $s, 2))")
    if [ -z "$cpu" ] || python3 -c "import sys; sys.exit(0 if $c < $cpu else 1)"; then
      cpu=$c; wall=$e; kib=$m
    fi
  done
  printf "  %-34s %7.2f s cpu %7.2f s wall %7d MiB\n" "$label" "$cpu" "$wall" $((kib / 1024))
}

python3 "$root/bench/gen_table.py" "$work/table.rtf" "$work/table.html" "$rows"
echo "one table, $rows rows x 6 cells ($(( $(stat -c %s "$work/table.rtf") / 1000000 )) MB RTF)"
best "richprobe" "$probe" "$work/table.rtf"
best "unrtf --text" unrtf --text "$work/table.rtf"
echo "  in one process, processor time, best of $runs:"
"$build/bench/table_read" "$work/table.rtf" "$work/table.html" "$runs" 2>/dev/null | sed 's/^/    /'

python3 "$root/bench/gen_rtf.py" "$work/tables.rtf" 50 --tables
echo "many tables ($(( $(stat -c %s "$work/tables.rtf") / 1000000 )) MB RTF)"
best "richprobe" "$probe" "$work/tables.rtf"
best "unrtf --text" unrtf --text "$work/tables.rtf"
