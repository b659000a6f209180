#!/usr/bin/env python3
"""Generates many small RTF files shaped like real letters and notes.

usage: gen_letters.py OUTPUT_DIR COUNT [--seed N]

Each file is 2-20 KB: a font and colour table, a letterhead, an address
block, a date, a subject line in bold, body paragraphs with bold, italic and
coloured words and accented characters, and now and then a numbered or
bulleted list, a small table, a footnote or an annotation. One file in ten
is a short clinical-style note instead of a letter. The files are spread
over 100 folders (OUTPUT_DIR/000 ... /099), as an archive would hold them.
"""
import os
import random
import sys

WORDS = ("the patient reported that our meeting of last week confirmed agreement "
         "regarding terms contract delivery invoice payment schedule review "
         "follow up appointment treatment plan medication dosage symptoms "
         "improved stable please find enclosed copy signed documents request "
         "information account balance outstanding kindly confirm receipt "
         "further questions contact office hours available discuss matter").split()
NAMES = ["Marguerite Dubois", "Henrik Olsen", "Amelia Hart", "Rafael Ortega",
         "Ingrid Berg", "Tomasz Nowak", "Chloe Martin", "Samuel Okafor"]
STREETS = ["Rue des Lilas", "High Street", "Calle Mayor", "Storgatan", "Elm Avenue"]
CITIES = ["Lyon", "Bristol", "Sevilla", "Uppsala", "Springfield"]

HEADER = (r"{\rtf1\ansi\ansicpg1252\deff0\deflang1033"
          r"{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f1\fswiss\fcharset0 Arial;}"
          r"{\f2\fmodern\fcharset0 Courier New;}}"
          r"{\colortbl;\red0\green0\blue0;\red0\green0\blue128;\red128\green0\blue0;}"
          "\n{\\*\\listtable"
          r"{\list\listtemplateid1{\listlevel\levelnfc0\levelstartat1\levelfollow0"
          r"{\leveltext\'02\'00.;}{\levelnumbers\'01;}\fi-360\li720}\listid1}"
          r"{\list\listtemplateid2{\listlevel\levelnfc23\levelstartat1\levelfollow0"
          r"{\leveltext\'01\u8226 ?;}{\levelnumbers;}\fi-360\li720}\listid2}}"
          "\n{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
          "{\\listoverride\\listid2\\listoverridecount0\\ls2}}\n"
          r"{\info{\title Letter}{\author Office}}"
          "\\paperw11906\\paperh16838\\margl1418\\margr1418\\margt1418\\margb1418\n")


def words(rng, n):
    out = []
    for _ in range(n):
        w = rng.choice(WORDS)
        r = rng.random()
        if r < 0.04:
            out.append("{\\b %s}" % w)
        elif r < 0.08:
            out.append("{\\i %s}" % w)
        elif r < 0.10:
            out.append("{\\cf%d %s}" % (rng.randrange(2, 4), w))
        elif r < 0.12:
            out.append("r\\'e9sum\\'e9")
        elif r < 0.13:
            out.append("\\u8364\\'80 %d" % rng.randrange(10, 5000))
        else:
            out.append(w)
    text = " ".join(out)
    return text[0].upper() + text[1:] + "."


def paragraph(rng):
    body = words(rng, rng.randrange(25, 80))
    r = rng.random()
    if r < 0.08:
        body += "{\\super\\chftn}{\\footnote\\pard\\plain\\fs18{\\super\\chftn} %s}" % words(rng, 8)
    elif r < 0.12:
        body += "{\\*\\atnid OF}{\\*\\annotation\\pard\\plain %s}" % words(rng, 6)
    return "\\pard\\plain\\f0\\fs22\\sa120\\qj %s\\par\n" % body


def a_list(rng):
    ls = rng.choice([1, 2])
    return "".join("\\pard\\plain\\f0\\fs22\\ls%d\\ilvl0 %s\\par\n" % (ls, words(rng, rng.randrange(4, 12)))
                   for _ in range(rng.randrange(2, 6)))


def a_table(rng):
    rows = []
    for _ in range(rng.randrange(2, 5)):
        cells = "".join("\\pard\\intbl\\plain\\f1\\fs20 %s\\cell " % words(rng, rng.randrange(1, 4))
                        for _ in range(3))
        rows.append("\\trowd\\trgaph108\\cellx3000\\cellx6000\\cellx9000\n%s\\row\n" % cells)
    return "".join(rows) + "\\pard\\plain\n"


def letter(rng, target):
    name = rng.choice(NAMES)
    parts = [HEADER,
             "\\pard\\plain\\qr\\f1\\fs28\\b Office of %s\\b0\\par\n" % rng.choice(NAMES),
             "\\pard\\plain\\f0\\fs22 %s\\line %d %s\\line %s\\par\n" % (
                 name, rng.randrange(1, 200), rng.choice(STREETS), rng.choice(CITIES)),
             "\\pard\\plain\\qr\\f0\\fs22 %d %s 20%02d\\par\n" % (
                 rng.randrange(1, 29), rng.choice(["March", "June", "October"]), rng.randrange(0, 25)),
             "\\pard\\plain\\f0\\fs22\\b Subject: %s\\b0\\par\n" % words(rng, 5),
             "\\pard\\plain\\f0\\fs22 Dear %s,\\par\n" % name]
    size = sum(len(p) for p in parts)
    while size < target:
        r = rng.random()
        chunk = a_list(rng) if r < 0.12 else a_table(rng) if r < 0.18 else paragraph(rng)
        parts.append(chunk)
        size += len(chunk)
    parts.append("\\pard\\plain\\f0\\fs22 Yours sincerely,\\par %s\\par\n}" % rng.choice(NAMES))
    return "".join(parts)


def note(rng, target):
    parts = [HEADER, "\\pard\\plain\\f2\\fs20\\b NOTE %d\\b0\\par\n" % rng.randrange(10000, 99999)]
    size = len(parts[0]) + len(parts[1])
    while size < target:
        chunk = "\\pard\\plain\\f2\\fs20 %s: %s\\par\n" % (
            rng.choice(["S", "O", "A", "P"]), words(rng, rng.randrange(10, 40)))
        parts.append(chunk)
        size += len(chunk)
    parts.append("}")
    return "".join(parts)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out = sys.argv[1]
    count = int(sys.argv[2])
    seed = int(sys.argv[4]) if len(sys.argv) > 4 and sys.argv[3] == "--seed" else 17
    rng = random.Random(seed)
    for i in range(count):
        folder = os.path.join(out, "%03d" % (i % 100))
        os.makedirs(folder, exist_ok=True)
        target = rng.randrange(2000, 19000)
        text = note(rng, target) if rng.random() < 0.1 else letter(rng, target)
        with open(os.path.join(folder, "doc%05d.rtf" % i), "w", encoding="ascii") as f:
            f.write(text)


if __name__ == "__main__":
    main()
