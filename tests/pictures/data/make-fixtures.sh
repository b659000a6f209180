#!/usr/bin/env bash
# Regenerates the metafile fixtures: drawing.wmf, drawing.emf and the
# reference drawing-libreoffice.png from drawing.svg with LibreOffice
# (installed when missing), and the bitmaps drawing.dib (24-bit bitmap
# without file header) and drawing-dib8.wmf (the same drawing as an 8-bit
# bitmap inside a WMF).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
command -v soffice >/dev/null ||
  apt-get install -y -qq --no-install-recommends libreoffice-draw-nogui >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for kind in wmf emf png; do
  soffice -env:UserInstallation="file://$work/profile" --headless --convert-to "$kind" \
    --outdir "$work" drawing.svg >/dev/null 2>&1
done
cp "$work/drawing.wmf" "$work/drawing.emf" .
cp "$work/drawing.png" drawing-libreoffice.png

python3 - <<'PY'
import struct

# 40 x 30: white ground, red block top left, blue block top right, green bar
# at the bottom; rows bottom-up as bitmaps keep them.
w, h = 40, 30
def pixel(x, y):  # y from the top
    if y >= 24: return (0x20, 0xa0, 0x40)
    if 2 <= y < 14 and 2 <= x < 18: return (0xd0, 0x20, 0x20)
    if 2 <= y < 14 and 22 <= x < 38: return (0x20, 0x40, 0xd0)
    return (0xff, 0xff, 0xff)
row = ((w * 3 + 3) // 4) * 4
bits = b''
for y in range(h - 1, -1, -1):
    line = b''.join(bytes((b, g, r)) for (r, g, b) in (pixel(x, y) for x in range(w)))
    bits += line + b'\0' * (row - len(line))
header = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(bits), 3780, 3780, 0, 0)
open('drawing.dib', 'wb').write(header + bits)

# The same drawing as an 8-bit palette bitmap drawn by a WMF (STRETCHDIB).
pal, rows = [], []
for y in range(h - 1, -1, -1):
    line = []
    for x in range(w):
        p = bytes(reversed(pixel(x, y)))
        if p not in pal: pal.append(p)
        line.append(pal.index(p))
    rows.append(line)
row8 = ((w * 8 + 31) // 32) * 4
bits8 = b''.join(bytes(l) + b'\0' * (row8 - w) for l in rows)
dib8 = (struct.pack('<IiiHHIIiiII', 40, w, h, 1, 8, 0, len(bits8), 0, 0, len(pal), 0)
        + b''.join(p + b'\0' for p in pal) + bits8)
def rec(f, params): return struct.pack('<IH', 3 + len(params) // 2, f) + params
records = rec(0x0103, struct.pack('<H', 8))           # SetMapMode anisotropic
records += rec(0x020B, struct.pack('<hh', 0, 0))      # SetWindowOrg (y, x)
records += rec(0x020C, struct.pack('<hh', 300, 400))  # SetWindowExt (y, x)
records += rec(0x0F43, struct.pack('<IHhhhhhhhh', 0x00CC0020, 0, h, w, 0, 0, 300, 400, 0, 0) + dib8)
records += rec(0, b'')
largest = max(struct.unpack_from('<I', records, p)[0] for p in (0, 8, 18, 28))
header = struct.pack('<HHHIHIH', 1, 9, 0x300, (18 + len(records)) // 2, 0, largest, 0)
open('drawing-dib8.wmf', 'wb').write(header + records)
PY
