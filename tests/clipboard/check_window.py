#!/usr/bin/env python3
"""Checks what the clipboard viewer reported after an HTML fragment was put on
the X clipboard: the formats list, the three panes for every format, and the
screenshots (the fragment carries a solid red span that must appear inside the
rich pane and nowhere else)."""
import json
import os
import re
import struct
import sys
import zlib

RED = (255, 0, 0)


def read_png(path):
    """Returns (width, height, rows of (r, g, b) tuples) of an 8-bit RGB/RGBA PNG."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG file')
    pos, idat, header = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        elif kind == b'IEND':
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError('unsupported PNG layout %r' % (header,))
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, previous, offset = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[offset]
        line = bytearray(raw[offset + 1:offset + 1 + stride])
        offset += 1 + stride
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            up_left = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xff
            elif kind == 2:
                line[i] = (line[i] + up) & 0xff
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 0xff
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else up_left)
                line[i] = (line[i] + pred) & 0xff
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def red_pixels(path, inside):
    """Counts pure red pixels inside and outside the rectangle (x, y, w, h)."""
    width, height, rows = read_png(path)
    x0, y0, w, h = inside
    count_in = count_out = 0
    for y, row in enumerate(rows):
        for x, pixel in enumerate(row):
            if pixel == RED:
                if x0 <= x < x0 + w and y0 <= y < y0 + h:
                    count_in += 1
                else:
                    count_out += 1
    return (width, height), count_in, count_out


def main():
    state_path, fragment_path = sys.argv[1], sys.argv[2]
    with open(state_path, encoding='utf-8') as f:
        state = json.load(f)
    with open(fragment_path, 'rb') as f:
        fragment = f.read()
    failures = []

    def expect(condition, message):
        if not condition:
            failures.append(message)

    formats = state['formats']
    rows = state['rows']
    expect('text/html' in formats, 'text/html missing from the formats list %r' % formats)
    expect(state['currentRow'] == 0, 'row %r current after the change' % state['currentRow'])
    expect([r['format'] for r in rows] == formats, 'rows do not follow the list')
    hex_pattern = re.compile(r'^([0-9a-f]{2}( [0-9a-f]{2})*)?$')
    window_size = tuple(state['windowSize'])
    viewport = state['richViewport']

    shown = state['shown']
    if rows:
        first = rows[0]
        for pane in ('rich', 'plain', 'raw'):
            expect(shown[pane] == first[pane],
                   'after the change the %s pane does not show the first format' % pane)

    for row in rows:
        name = row['format']
        expect(hex_pattern.match(row['raw']) is not None,
               'hex pane of %s is not lowercase pairs with single spaces' % name)
        if name != 'text/html':
            expect(row['rich'] == '', 'rich pane not empty for %s' % name)
            continue
        text = fragment.decode('utf-8')
        expect(row['plain'] == text, 'plain pane shows %r' % row['plain'])
        expect(row['raw'] == fragment.hex(' '), 'hex pane shows %r' % row['raw'])
        expect('Clipscope check' in row['rich'] and 'Gr\u00fc\u00dfe' in row['rich'],
               'rich pane shows %r' % row['rich'])
        expect('<' not in row['rich'], 'rich pane shows markup instead of rendering it')
        size, inside, outside = red_pixels(row['screenshot'], viewport)
        expect(size == window_size, 'screenshot is %r, window is %r' % (size, window_size))
        expect(inside >= 100, 'only %d red pixels in the rich pane of the screenshot' % inside)
        expect(outside == 0, '%d red pixels outside the rich pane' % outside)

    if formats and formats[0] != 'text/html':
        _, inside, outside = red_pixels(shown['screenshot'], viewport)
        expect(inside + outside == 0, 'red shows while %s is selected' % formats[0])

    for message in failures:
        print('FAIL: ' + message)
    if failures:
        return 1
    print('window shows the fragment: formats %r' % formats)
    return 0


if __name__ == '__main__':
    sys.exit(main())
