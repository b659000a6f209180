#!/usr/bin/env python3
"""One long table (ROWS rows x 6 cells of words) as RTF and as HTML, from the
same generator, so that the reader and Qt's HTML importer build the same
table. The RTF is written the way a word processor writes each row: the row
definition with borders and cell edges, then every cell's paragraph with its
own formatting.

usage: gen_table.py OUT.rtf OUT.html [ROWS]    (default 8000 rows)
"""
import random
import sys

rtf_path, html_path = sys.argv[1], sys.argv[2]
rows = int(sys.argv[3]) if len(sys.argv) > 3 else 8000
columns = 6
rng = random.Random(19)
words = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor "
         "incididunt ut labore et dolore magna aliqua").split()

cells = [[" ".join(rng.choice(words) for _ in range(rng.randrange(2, 9)))
          for _ in range(columns)] for _ in range(rows)]

width = 9638  # twips between the margins
edges = [width * (i + 1) // columns for i in range(columns)]

with open(rtf_path, "w", encoding="ascii") as f:
    f.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}"
            "{\\f1\\fswiss Liberation Sans;}}\n"
            "{\\colortbl;\\red0\\green0\\blue0;}\n"
            "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134\n")
    for r, row in enumerate(cells):
        f.write("\\trowd\\trql\\trleft0\\ltrrow\\trpaddft3\\trpaddt0\\trpaddfl3\\trpaddl0"
                "\\trpaddfb3\\trpaddb0\\trpaddfr3\\trpaddr0")
        for e in edges:
            f.write("\\clbrdrt\\brdrs\\brdrw10\\brdrcf1\\clbrdrl\\brdrs\\brdrw10\\brdrcf1"
                    "\\clbrdrb\\brdrs\\brdrw10\\brdrcf1\\clbrdrr\\brdrs\\brdrw10\\brdrcf1"
                    "\\clpadfl3\\clpadl55\\clpadft3\\clpadt55\\clpadfb3\\clpadb55"
                    "\\clpadfr3\\clpadr55\\clvertalt\\cellx%d" % e)
        f.write("\n")
        for c, text in enumerate(row):
            bold = "\\b" if r == 0 else ""
            f.write("\\pard\\plain\\intbl\\ltrpar\\sl240\\slmult1\\sb0\\sa0\\ql"
                    "\\rtlch\\af1\\afs24\\ltrch\\f1\\fs24\\lang1033%s {%s}\\cell\n" % (bold, text))
        f.write("\\row\n")
    f.write("\\pard\\plain\\par}\n")

with open(html_path, "w", encoding="utf-8") as f:
    f.write('<!DOCTYPE html><html><head><meta charset="utf-8"></head><body>\n'
            '<table border="1" cellspacing="0" cellpadding="3" width="100%">\n')
    for r, row in enumerate(cells):
        tag = "b" if r == 0 else "span"
        f.write("<tr>" + "".join('<td width="16%%" valign="top"><%s>%s</%s></td>' % (tag, t, tag)
                                 for t in row) + "</tr>\n")
    f.write("</table><p></p></body></html>\n")
