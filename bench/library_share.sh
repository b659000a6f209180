#!/usr/bin/env bash
# Where a command's processor time goes, library by library: samples the
# command (and the worker processes it starts) with perf and prints each
# shared object's share of the samples beside the command's processor time,
# so that a share can be read as seconds. Used to tell the reader's own cost
# from that of Qt's document model, which no reader building a
# QTextDocument can avoid.
#
# usage: bench/library_share.sh COMMAND [ARGUMENTS...]
#   e.g. bench/library_share.sh build-rel/richprobe/richprobe tables.rtf
#        bench/library_share.sh build-rel/richconvert/richconvert -q -j1 \
#            -t txt --out-dir /tmp/out letters/
# Needs perf (Debian: linux-perf) with sampling allowed for the caller.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: bench/library_share.sh COMMAND [ARGUMENTS...]" >&2; exit 2; }
command -v perf >/dev/null || { echo "perf is needed (apt-get install linux-perf)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

/usr/bin/time -f "%U %S" -o "$work/time" \
    perf record -q -F 2000 -o "$work/perf.data" -- "$@" >/dev/null 2>"$work/stderr" || {
    cat "$work/stderr" >&2
    exit 1
}
read -r user system <"$work/time"
cpu=$(python3 -c "print(round($user + $system, 2))")
echo "processor time ${cpu} s (user + system, perf's own share included)"
perf report -q -i "$work/perf.data" --sort dso 2>/dev/null |
    awk -v cpu="$cpu" 'NF >= 2 {
        share = $1; sub(/%/, "", share)
        if (share + 0 < 0.5) next
        printf "  %6.2f %%  %6.2f s  %s\n", share, share / 100 * cpu, $2
    }'
