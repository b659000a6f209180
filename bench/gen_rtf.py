#!/usr/bin/env python3
"""Generates a large RTF document of formatted paragraphs for the benchmarks.

usage: gen_rtf.py OUTPUT SIZE_MB [--fonts N] [--tables] [--pictures]

--tables    a table (nested in one cell out of eight) after every third paragraph
--pictures  a PNG picture (one of 16 noisy 96x96 images) after every paragraph
Without these options the output is the plain formatted-paragraph document.
"""
import random
import struct
import sys
import zlib

WORDS = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod "
         "tempor incididunt ut labore et dolore magna aliqua enim ad minim veniam "
         "quis nostrud exercitation ullamco laboris nisi aliquip ex ea commodo").split()


def paragraph(rng, fonts):
    parts = []
    if fonts:
        parts.append("\\f%d " % rng.randrange(fonts))
    for _ in range(rng.randrange(20, 60)):
        w = rng.choice(WORDS)
        r = rng.random()
        if r < 0.05:
            parts.append("{\\b %s}" % w)
        elif r < 0.10:
            parts.append("{\\i %s}" % w)
        elif r < 0.12:
            parts.append("{\\cf%d %s}" % (rng.randrange(1, 4), w))
        elif r < 0.14:
            parts.append("caf\\'e9")
        elif r < 0.15:
            parts.append("\\u8364\\'80")
        else:
            parts.append(w)
    align = rng.choice(["\\ql", "\\qj", "\\qc"])
    return "\\pard%s\\sb120\\sa120\\fi360 %s\\par\n" % (align, " ".join(parts))


def table(rng, depth=0):
    """One table of 3 to 6 rows and 2 to 5 columns; a cell may hold a nested one."""
    cols = rng.randrange(2, 6)
    rows = rng.randrange(3, 7)
    nest = "nest" if depth else ""
    itap = "\\itap%d" % (depth + 1)
    out = []
    width = 9000 // cols
    for _ in range(rows):
        cells = []
        for c in range(cols):
            words = " ".join(rng.choice(WORDS) for _ in range(rng.randrange(1, 8)))
            inner = ""
            if depth == 0 and rng.random() < 0.125:
                inner = table(rng, depth + 1)
            cells.append("\\pard\\intbl%s %s%s\\%scell" % (itap, words, inner, nest))
        defs = "\\trowd\\trgaph108" + "".join(
            "\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx%d" % (width * (c + 1)) for c in range(cols))
        if depth:
            out.append("%s{\\*\\nesttableprops%s\\nestrow}" % ("".join(cells), defs))
        else:
            out.append("%s%s\\row\n" % (defs, "".join(cells)))
    if depth:
        return "".join(out) + "\\pard\\intbl\\itap1 "
    return "".join(out) + "\\pard\n"


def png(rng, size=96):
    """A noisy RGB PNG that does not compress much."""
    raw = b"".join(b"\x00" + bytes(rng.randrange(256) for _ in range(size * 3))
                   for _ in range(size))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def picture(data):
    hexdata = data.hex()
    lines = "\n".join(hexdata[i:i + 128] for i in range(0, len(hexdata), 128))
    return ("{\\pict\\picw96\\pich96\\picwgoal1440\\pichgoal1440\\pngblip\n%s}\\par\n" % lines)


def main():
    out, size_mb = sys.argv[1], float(sys.argv[2])
    fonts = 0
    if "--fonts" in sys.argv:
        fonts = int(sys.argv[sys.argv.index("--fonts") + 1])
    tables = "--tables" in sys.argv
    pictures = []
    if "--pictures" in sys.argv:
        picture_rng = random.Random(7)
        pictures = [picture(png(picture_rng)) for _ in range(16)]
    rng = random.Random(42)
    extra_rng = random.Random(4242)
    target = int(size_mb * 1024 * 1024)
    font_names = ["Liberation Serif", "Liberation Sans", "DejaVu Sans", "Arial",
                  "Times New Roman", "Courier New", "Helvetica", "NoSuchFamily"]
    with open(out, "w", encoding="latin-1", newline="\n") as f:
        f.write("{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl")
        for i in range(max(fonts, 1)):
            f.write("{\\f%d\\fswiss\\fcharset0 %s;}" % (i, font_names[i % len(font_names)]))
        f.write("}\n{\\colortbl;\\red0\\green0\\blue0;\\red200\\green0\\blue0;\\red0\\green0\\blue200;}\n")
        written = 0
        count = 0
        while written < target:
            p = paragraph(rng, fonts)
            count += 1
            if tables and count % 3 == 0:
                p += table(extra_rng)
            if pictures:
                p += pictures[count % len(pictures)]
            f.write(p)
            written += len(p)
        f.write("}\n")


if __name__ == "__main__":
    main()
