#!/usr/bin/env bash
# List benchmark: documents whose paragraphs all belong to lists, read by
# richprobe; prints wall time and peak memory per document. List building
# should grow linearly with the number of list paragraphs.
#
# usage: bench/lists_bench.sh [paragraphs ...]    (default: 2000 8000 32000 128000)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LRV_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target richprobe -j"$(nproc)" >/dev/null
probe="$build/richprobe/richprobe"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(2000 8000 32000 128000)

generate() { # file paragraphs overrides
  python3 - "$@" <<'PY'
import sys
out, n, overrides = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with open(out, "w", newline="\n") as f:
    f.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Serif;}}\n{\\*\\listtable{\\list\\listtemplateid1")
    for level in range(9):
        text = "".join("\\'%02x." % k for k in range(level + 1))
        f.write("{\\listlevel\\levelnfc0{\\leveltext \\'%02x%s;}\\fi-360\\li%d}"
                % (2 * (level + 1), text, 720 * (level + 1)))
    f.write("\\listid1}}\n{\\*\\listoverridetable")
    for o in range(1, overrides + 1):
        f.write("{\\listoverride\\listid1\\listoverridecount0\\ls%d}" % o)
    f.write("}\n")
    for i in range(n):
        f.write("\\pard\\ls%d\\ilvl%d Item %d\\par\n" % (1 + i % overrides, i % 3, i))
    f.write("}\n")
PY
}

measure() { # file label
  local file="$1" label="$2"
  /usr/bin/time -f "%e %M" -o "$work/time" "$probe" "$file" >"$work/out" || true
  read -r secs kib <"$work/time"
  printf '%-40s %8.2f s  peak %8.1f MiB  %s\n' "$label" "$secs" "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" \
    "$(cat "$work/out")"
}

echo "richprobe list benchmark ($(nproc) cores)"
for n in "${counts[@]}"; do
  generate "$work/one$n.rtf" "$n" 1
  measure "$work/one$n.rtf" "$n paragraphs in one list"
  generate "$work/many$n.rtf" "$n" 100
  measure "$work/many$n.rtf" "$n paragraphs in 100 lists"
done
