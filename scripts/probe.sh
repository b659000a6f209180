#!/usr/bin/env bash
# Sets up the machine, builds richprobe and probes an RTF file with it
# (the sample shipped in samples/ when no file is given).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
build="${LRV_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target richprobe -j"$(nproc)" >/dev/null
file="${1:-$root/samples/sample.rtf}"
shift || true
status=0
"$build/richprobe/richprobe" "$file" "$@" || status=$?
echo
echo "exit code: $status"
exit "$status"
