#!/usr/bin/env python3
"""Generates a large RTF document of formatted paragraphs for the benchmarks.

usage: gen_rtf.py OUTPUT SIZE_MB [--fonts N]
"""
import random
import sys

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


def main():
    out, size_mb = sys.argv[1], float(sys.argv[2])
    fonts = 0
    if "--fonts" in sys.argv:
        fonts = int(sys.argv[sys.argv.index("--fonts") + 1])
    rng = random.Random(42)
    target = int(size_mb * 1024 * 1024)
    font_names = ["Liberation Serif", "Liberation Sans", "DejaVu Sans", "Arial",
                  "Times New Roman", "Courier New", "Helvetica", "NoSuchFamily"]
    with open(out, "w", encoding="latin-1", newline="\n") as f:
        f.write("{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl")
        for i in range(max(fonts, 1)):
            f.write("{\\f%d\\fswiss\\fcharset0 %s;}" % (i, font_names[i % len(font_names)]))
        f.write("}\n{\\colortbl;\\red0\\green0\\blue0;\\red200\\green0\\blue0;\\red0\\green0\\blue200;}\n")
        written = 0
        while written < target:
            p = paragraph(rng, fonts)
            f.write(p)
            written += len(p)
        f.write("}\n")


if __name__ == "__main__":
    main()
