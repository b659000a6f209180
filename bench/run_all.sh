#!/usr/bin/env bash
# Every figure of the README's performance section in one run: the reader
# on growing generated documents (time per MB, tokenizer alone, peak memory)
# and the peer comparison on the same kinds of input. Prints both reports and
# keeps them in bench/out/ (not tracked).
#
# usage: bench/run_all.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/bench/out"
mkdir -p "$out"
stamp="$(date -u +%Y%m%dT%H%M%SZ)"
{
  echo "revision $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown), $(nproc) cores, $stamp"
  echo
  bash "$root/bench/reader_bench.sh" 1 10 25 50 100
  echo
  bash "$root/bench/peers_bench.sh"
} 2>&1 | tee "$out/run-$stamp.txt"
