#!/usr/bin/env python3
"""Builds a PNG of a text pixel map, enlarged by a whole factor.

usage: make_png.py OUTPUT.png MAP.txt SIZE

SIZE is the picture's width and height in pixels: a whole multiple of the
map's, each map pixel becoming a square block (nearest neighbour), so the
hand-drawn strokes stay sharp at the desktop's larger icon sizes. Transparent
map pixels are fully transparent; the others are opaque. The file is 8-bit
RGBA with no time or text chunks, so the same map always gives the same bytes.
"""

import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pixmap  # noqa: E402

SIGNATURE = b"\x89PNG\r\n\x1a\n"
RGBA = 6  # colour type: truecolour with alpha


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def rgba(index):
    if index is pixmap.TRANSPARENT:
        return b"\x00\x00\x00\x00"
    r, g, b = pixmap.PALETTE[index][1]
    return bytes((r, g, b, 0xFF))


def build(map_path, size):
    width, height, rows = pixmap.read_map(map_path, allow_transparent=True)
    if width != height:
        raise pixmap.MapError(f"{map_path}: an icon's map is square, this one is {width}x{height}")
    if size < width or size % width:
        raise pixmap.MapError(f"{map_path}: {size} px is no whole multiple of the map's {width} px")
    factor = size // width
    scanlines = bytearray()
    for row in rows:
        line = b"\x00" + b"".join(rgba(index) * factor for index in row)  # filter type 0: none
        scanlines += line * factor
    header = struct.pack(">IIBBBBB", size, size, 8, RGBA, 0, 0, 0)
    return SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(scanlines), 9)) + chunk(b"IEND", b"")


def main(argv):
    if len(argv) != 4 or not argv[3].isdigit():
        sys.stderr.write(__doc__)
        return 2
    try:
        data = build(argv[2], int(argv[3]))
    except (OSError, pixmap.MapError) as e:
        sys.stderr.write(f"make_png: {e}\n")
        return 1
    with open(argv[1], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
