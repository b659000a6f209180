#!/usr/bin/env bash
# Peak memory and time of richprobe on hostile and large pictures, and on a
# field instruction built to be re-matched at every group end.
#
# Usage: bench/picture_memory.sh [path/to/richprobe]
#
# Writes its inputs into a temporary directory (about 400 MB at the peak),
# prints one line per input: peak resident size, elapsed time, input size and
# richprobe's result, and removes the inputs afterwards.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
bin=${1:-}

if [[ -z "$bin" ]]; then
    bin=$(ls -t "$root"/build*/richprobe/richprobe 2>/dev/null | head -n 1 || true)
fi
if [[ -z "$bin" || ! -x "$bin" ]]; then
    echo "richprobe binary not found; pass its path as the first argument" >&2
    exit 2
fi
if [[ ! -x /usr/bin/time ]]; then
    echo "/usr/bin/time is needed for the peak resident size" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import struct, sys, zlib

work = sys.argv[1]

def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

def png(width, height, rows=None):
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    if rows is None:
        raw = b""
    else:
        raw = zlib.compress(rows, 9)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", raw)
            + chunk(b"IEND", b""))

def write(name, parts):
    with open(f"{work}/{name}.rtf", "wb") as f:
        for part in parts:
            f.write(part)

def hex_lines(data):
    h = data.hex().encode()
    return b"\r\n".join(h[i:i + 128] for i in range(0, len(h), 128))

small = png(20, 10, (b"\x00" + b"\x80" * 60) * 10)
write("1-small-picture", [b"{\\rtf1 {\\pict\\pngblip ", hex_lines(small), b"}}"])

# 100 MB of hexadecimal digits after a PNG signature: 50 MB of picture data.
block = bytes((i * 7) % 256 for i in range(4096)).hex().encode()
with open(f"{work}/2-hex-run-100mb.rtf", "wb") as f:
    f.write(b"{\\rtf1 {\\pict\\pngblip 89504e470d0a1a0a")
    for _ in range(100 * 1024 * 1024 // len(block)):
        f.write(block)
    f.write(b"}}")

garbage = bytes((i * 13) % 256 for i in range(1 << 20))
write("3-bin-claims-2^31", [b"{\\rtf1 {\\pict\\pngblip\\bin2147483648 ", garbage * 50, b"}}"])
write("4-bin-claims-2^31-1", [b"{\\rtf1 {\\pict\\pngblip\\bin2147483647 ", garbage * 50, b"}}"])
write("5-png-header-100000-square",
      [b"{\\rtf1 {\\pict\\pngblip ", hex_lines(png(100000, 100000, b"\x00" * 64)), b"}}"])

# A real picture of 4000 x 4000 pixels (64 MB decoded), and one of 6000 x 6000
# (144 MB decoded), beyond the decoding limit.
for side, name in ((4000, "6-png-4000-square"), (6000, "7-png-6000-square")):
    rows = (b"\x00" + b"\xff" * (3 * side)) * side
    write(name, [b"{\\rtf1 {\\pict\\pngblip\\bin", str(len(png(side, side, rows))).encode(), b" ",
                 png(side, side, rows), b"}}"])

# A HYPERLINK instruction whose closing quote moves at every group end.
write("8-field-moving-quote",
      [b"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x", b"{\"}" * 200000,
       b"}{\\fldrslt r}}}"])
PY

printf '%-28s %12s %9s %12s  %s\n' input peak-rss-kb seconds input-bytes result
for f in "$work"/*.rtf; do
    name=$(basename "$f" .rtf)
    size=$(stat -c %s "$f")
    out=$(QT_QPA_PLATFORM=offscreen /usr/bin/time -f '%M %e' -o "$work/time.txt" "$bin" "$f" \
        2>/dev/null || true)
    read -r rss secs < <(tail -n 1 "$work/time.txt")
    printf '%-28s %12s %9s %12s  %s\n' "$name" "$rss" "$secs" "$size" "${out:0:60}"
done
