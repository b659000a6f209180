#!/bin/sh
# Dumps what the reader makes of every fixture, regression input and corpus
# file into one text file, so two builds can be compared with diff. With
# TOOL "writedump", what the writer makes of each after a read.
#   bench/propdump_all.sh BUILD_DIR OUT_FILE [TOOL]   (TOOL: propdump, writedump)
set -eu
build=${1:?build dir}
out=${2:?output file}
tool=${3:-propdump}
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${LRV_CORPUS:-$root/../shared/corpus}
{
    find "$root/tests" "$root/samples" -type f -name '*.rtf' 2>/dev/null
    [ -d "$corpus" ] && find "$corpus" -type f -iname '*.rtf'
} | sort | while IFS= read -r f; do
    timeout 60 "$build/bench/$tool" "$f" 2>/dev/null || echo "== $f FAILED"
done | sed "s|$root/||" >"$out"
echo "$(grep -c '^== ' "$out") files dumped to $out"
