#!/usr/bin/env python3
"""Writes pdf-picture.rtf: an RTF document holding a one-page PDF (200 x 100
points, its left half black) in the group the library's writer uses for PDF
pictures. scripts/consumer-test.sh checks that the installed tree decodes it.
   tests/consumer/make-pdf-picture.py > tests/consumer/pdf-picture.rtf"""
import sys

content = b"0 0 0 rg 0 0 100 100 re f\n"
objects = [
    b"<< /Type /Catalog /Pages 2 0 R >>",
    b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >>",
    b"<< /Length %d >>\nstream\n" % len(content) + content + b"endstream",
]
pdf = b"%PDF-1.4\n"
offsets = []
for number, body in enumerate(objects, 1):
    offsets.append(len(pdf))
    pdf += b"%d 0 obj\n" % number + body + b"\nendobj\n"
xref = len(pdf)
pdf += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
for offset in offsets:
    pdf += b"%010d 00000 n \n" % offset
pdf += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)

hex_digits = pdf.hex()
lines = "\n".join(hex_digits[i:i + 64] for i in range(0, len(hex_digits), 64))
sys.stdout.write("{\\rtf1\\ansi before{\\*\\lorvanepdf\n" + lines + "\n}after\\par}\n")
