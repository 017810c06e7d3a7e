#!/usr/bin/env python3
"""Builds a button glyph strip (normal image, then greyed image) as a 16-colour .bmp.

usage: make_bmp.py OUTPUT.bmp MAP.txt

The map holds the normal image only; fuchsia is the background key the image
list masks out.  The greyed image is derived from it the way disabled glyphs
are drawn: every dark pixel of the shape becomes grey, with a white copy of the
same pixels one step down and to the right, so the shape looks etched in.
"""

import os
import struct
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pixmap  # noqa: E402

KEY = pixmap.INDEX["fuchsia"]
GREY = pixmap.INDEX["grey"]
WHITE = pixmap.INDEX["white"]
# Light colours (silver, yellow, white) are highlights, not part of the etched shape.
INK_LUMINANCE = 190


def greyed(width, height, rows):
    ink = [[idx != KEY and pixmap.luminance(idx) < INK_LUMINANCE for idx in row] for row in rows]
    out = [[KEY] * width for _ in range(height)]
    for y in range(height):
        for x in range(width):
            if ink[y][x] and x + 1 < width and y + 1 < height:
                out[y + 1][x + 1] = WHITE
    for y in range(height):
        for x in range(width):
            if ink[y][x]:
                out[y][x] = GREY
    return out


def build(path):
    width, height, rows = pixmap.read_map(path, allow_transparent=False)
    if rows[-1][0] != KEY:
        # Image lists and transparent blits often take the key from this corner.
        raise pixmap.MapError(f"{path}: the bottom-left pixel must be the fuchsia key")
    strip = [normal + grey for normal, grey in zip(rows, greyed(width, height, rows))]
    bits = pixmap.pack_4bpp(width * 2, strip)
    header = pixmap.info_header(width * 2, height, len(bits))
    palette = pixmap.palette_bytes()
    offset = 14 + len(header) + len(palette)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    return file_header + header + palette + bits


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    return pixmap.write_output("make_bmp", argv[1], lambda: build(argv[2]))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
