#!/usr/bin/env bash
# Time and peak memory of reading a document with 100 metafile pictures, as
# Word writes them (EMF under \shppict with a WMF alternative, plain WMF, and
# WMF holding a bitmap), each shown at its own size so that every one is
# rendered, beside the same document with 100 PNG pictures, and LibreOffice's
# headless conversion of it to ODT and to PDF (installed by this script when
# missing).
#
# usage: bench/metafile_bench.sh [path/to/richprobe]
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
data="$root/tests/pictures/data"

python3 - "$work" "$data" <<'PY'
import sys

work, data = sys.argv[1], sys.argv[2]
wmf = open(f"{data}/drawing.wmf", "rb").read()[22:]
emf = open(f"{data}/drawing.emf", "rb").read()
dib8 = open(f"{data}/drawing-dib8.wmf", "rb").read()
png = open(f"{data}/drawing-libreoffice.png", "rb").read()

def hex_lines(data):
    h = data.hex().encode()
    return b"\r\n".join(h[i:i + 128] for i in range(0, len(h), 128))

def sizes(i):
    # 4 cm x 3 cm and a little more for each picture.
    w, h = 2268 + 15 * i, 1701 + 11 * i
    return b"\\picw%d\\pich%d\\picwgoal%d\\pichgoal%d" % (w * 127 // 72, h * 127 // 72, w, h)

def metafiles():
    parts = []
    for i in range(100):
        kind = i % 3
        if kind == 0:
            parts.append(b"{\\*\\shppict{\\pict" + sizes(i) + b"\\emfblip\r\n" + hex_lines(emf) +
                         b"}}{\\nonshppict{\\pict" + sizes(i) + b"\\wmetafile8\r\n" +
                         hex_lines(wmf) + b"}}")
        elif kind == 1:
            parts.append(b"{\\pict" + sizes(i) + b"\\wmetafile8\r\n" + hex_lines(wmf) + b"}")
        else:
            parts.append(b"{\\pict" + sizes(i) + b"\\wmetafile8\r\n" + hex_lines(dib8) + b"}")
        parts.append(b" picture %d\\par\r\n" % i)
    return parts

def pngs():
    parts = []
    for i in range(100):
        parts.append(b"{\\pict" + sizes(i) + b"\\pngblip\r\n" + hex_lines(png) + b"}")
        parts.append(b" picture %d\\par\r\n" % i)
    return parts

for name, parts in (("metafiles", metafiles()), ("pngs", pngs())):
    with open(f"{work}/{name}.rtf", "wb") as f:
        f.write(b"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\pard ")
        for part in parts:
            f.write(part)
        f.write(b"}")
PY

measure() {
    # Prints "elapsed seconds, peak MiB" of the command.
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1 || true
    read -r seconds kib <"$work/time"
    printf '%s s, %d MiB' "$seconds" "$((kib / 1024))"
}

export QT_QPA_PLATFORM=offscreen
for name in metafiles pngs; do
    size=$(stat -c %s "$work/$name.rtf")
    printf '%-10s %7d bytes  richprobe: %s\n' "$name" "$size" "$(measure "$bin" "$work/$name.rtf")"
done

if ! command -v soffice >/dev/null; then
    apt-get install -y -qq --no-install-recommends libreoffice-writer-nogui >/dev/null 2>&1 || true
fi
if command -v soffice >/dev/null; then
    profile="file://$work/profile"
    # The first start builds the profile; not counted.
    soffice -env:UserInstallation="$profile" --headless --convert-to txt --outdir "$work/out" \
        "$work/pngs.rtf" >/dev/null 2>&1 || true
    for target in odt pdf; do
        printf '%-10s LibreOffice to %s: %s\n' metafiles "$target" \
            "$(measure soffice -env:UserInstallation="$profile" --headless --convert-to "$target" \
                --outdir "$work/out" "$work/metafiles.rtf")"
    done
else
    echo "LibreOffice not available: peer figures skipped"
fi
