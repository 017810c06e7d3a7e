#!/usr/bin/env python3
"""Builds a 16-colour .ico from text pixel maps.

usage: make_icon.py OUTPUT.ico MAP.txt [MAP.txt ...]

Each map becomes one image of the icon (its size is the map's size), stored as a
BITMAPINFOHEADER DIB: 4-bit XOR image followed by the 1-bit AND mask.
"""

import os
import struct
import sys

sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pixmap  # noqa: E402


def icon_image(width, height, rows):
    xor = pixmap.pack_4bpp(width, rows)
    mask = pixmap.pack_mask(width, rows)
    # The DIB height covers both the XOR image and the mask.
    header = pixmap.info_header(width, height * 2, len(xor) + len(mask))
    return header + pixmap.palette_bytes() + xor + mask


def build(map_paths):
    images = []
    for path in map_paths:
        width, height, rows = pixmap.read_map(path, allow_transparent=True)
        if not (1 <= width <= 256 and 1 <= height <= 256):
            raise pixmap.MapError(f"{path}: icon images are at most 256x256")
        images.append((width, height, icon_image(width, height, rows)))
    # Largest first, as the shell expects to find the main size first.
    images.sort(key=lambda item: -item[0] * item[1])

    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for width, height, data in images:
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    for _, _, data in images:
        out += data
    return out


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    return pixmap.write_output("make_icon", argv[1], lambda: build(argv[2:]))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
