#!/bin/sh
# Writes what the writer makes of every fixture, regression input and corpus
# file after a read into one text file, so two builds can be compared with
# diff (as propdump_all.sh does for the reader).
#   bench/writedump_all.sh BUILD_DIR OUT_FILE
set -eu
build=${1:?build dir}
out=${2:?output file}
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${LRV_CORPUS:-$root/../shared/corpus}
{
    find "$root/tests" "$root/samples" -type f -name '*.rtf' 2>/dev/null
    [ -d "$corpus" ] && find "$corpus" -type f -iname '*.rtf'
} | sort | while IFS= read -r f; do
    timeout 60 "$build/bench/writedump" "$f" 2>/dev/null || echo "== $f FAILED"
done | sed "s|$root/||" >"$out"
echo "$(grep -c '^== ' "$out") files written to $out"
