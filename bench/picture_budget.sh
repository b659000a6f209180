#!/usr/bin/env bash
# The reader's picture budget on large pictures: documents of distinct
# 7000 x 4000 PNG pictures shown at 5 x 3 inches (30 and 200 of them, and a
# small document of three pictures well within the budget). Prints, per
# document: input size, richprobe's time and peak resident size, and its
# result.
#
# usage: bench/picture_budget.sh [path/to/richprobe] [counts...]   (default counts: 3 30 200)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
bin=${1:-$root/build/richprobe/richprobe}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(3 30 200)
[ -x "$bin" ] || { echo "richprobe not found: $bin" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for n in "${counts[@]}"; do
    python3 - "$work/pictures$n.rtf" "$n" <<'PY'
import struct, sys, zlib

path, count = sys.argv[1], int(sys.argv[2])
width, height = 7000, 4000

def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

# Every picture shares its first rows (bands of colour) and differs in its
# last one, so the pictures are distinct and the deflate state of the shared
# part is computed once.
common = zlib.compressobj(6)
shared = bytearray()
for y in range(height - 1):
    band = (y // 50) % 8
    shared += common.compress(b"\x00" + bytes((band * 30, 255 - band * 30, (y * 3) % 256)) * width)

with open(path, "wb") as out:
    out.write(b"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}\n")
    for i in range(count):
        tail = common.copy()
        data = bytes(shared) + tail.compress(b"\x00" + bytes((i % 256, i // 256, 7)) * width) + tail.flush()
        header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data)
               + chunk(b"IEND", b""))
        h = png.hex().encode()
        out.write(b"\\pard Picture %d: {\\pict\\pngblip\\picw7000\\pich4000\\picwgoal7200\\pichgoal4320\n" % (i + 1))
        out.write(b"\n".join(h[j:j + 128] for j in range(0, len(h), 128)))
        out.write(b"}\\par\n")
    out.write(b"}")
PY
done

printf '%-12s %10s %10s %12s  %s\n' pictures input time "peak RSS" result
for n in "${counts[@]}"; do
    f="$work/pictures$n.rtf"
    /usr/bin/time -f "%e %M" -o "$work/time" "$bin" "$f" >"$work/out" 2>/dev/null || true
    read -r secs kib <"$work/time"
    printf '%-12s %8.1f MB %8.2f s %8.0f MiB  %s\n' "$n" \
        "$(echo "$(stat -c %s "$f") / 1000000" | bc -l)" "$secs" "$(echo "$kib / 1024" | bc -l)" \
        "$(cat "$work/out")"
done
