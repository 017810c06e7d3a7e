"""Reads Velmora's text pixel maps and packs 16-colour DIBs.

A pixel map is a text file:
  # comment lines start with '#'
  K = black            legend: one character, '=', a palette name
  . = transparent      (icons only: the AND mask shows the desktop there)
  KKKK....             pixel rows, one character per pixel, all the same length

Every character in a row must appear in the legend; anything else is an error,
so a typo in a map breaks the build instead of producing a wrong pixel.
"""

import re
import struct
import sys

# The standard 16-colour palette, in the order 4-bit DIBs index it.
PALETTE = [
    ("black", (0x00, 0x00, 0x00)),
    ("maroon", (0x80, 0x00, 0x00)),
    ("green", (0x00, 0x80, 0x00)),
    ("olive", (0x80, 0x80, 0x00)),
    ("navy", (0x00, 0x00, 0x80)),
    ("purple", (0x80, 0x00, 0x80)),
    ("teal", (0x00, 0x80, 0x80)),
    ("silver", (0xC0, 0xC0, 0xC0)),
    ("grey", (0x80, 0x80, 0x80)),
    ("red", (0xFF, 0x00, 0x00)),
    ("lime", (0x00, 0xFF, 0x00)),
    ("yellow", (0xFF, 0xFF, 0x00)),
    ("blue", (0x00, 0x00, 0xFF)),
    ("fuchsia", (0xFF, 0x00, 0xFF)),
    ("aqua", (0x00, 0xFF, 0xFF)),
    ("white", (0xFF, 0xFF, 0xFF)),
]
INDEX = {name: i for i, (name, _) in enumerate(PALETTE)}
TRANSPARENT = None  # legend value for pixels the AND mask hides
# Pixel rows never contain spaces, so "X = name" cannot be mistaken for one.
LEGEND_LINE = re.compile(r"^(\S) += +([a-z]+)$")


class MapError(Exception):
    pass


def read_map(path, allow_transparent):
    """Returns (width, height, rows); rows[y][x] is a palette index or TRANSPARENT."""
    legend = {}
    raw_rows = []
    with open(path, encoding="utf-8") as f:
        for lineno, line in enumerate(f, 1):
            text = line.rstrip("\r\n")
            stripped = text.strip()
            if not stripped or stripped.startswith("#"):
                continue
            entry = LEGEND_LINE.match(stripped)
            if entry:
                char, name = entry.groups()
                if char in legend:
                    raise MapError(f"{path}:{lineno}: '{char}' is already in the legend")
                if name == "transparent":
                    if not allow_transparent:
                        raise MapError(f"{path}:{lineno}: bitmaps have no transparency; use the key colour")
                    legend[char] = TRANSPARENT
                elif name in INDEX:
                    legend[char] = INDEX[name]
                else:
                    raise MapError(f"{path}:{lineno}: unknown colour '{name}'")
                continue
            raw_rows.append((lineno, stripped))
    if not raw_rows:
        raise MapError(f"{path}: no pixel rows")
    width = len(raw_rows[0][1])
    rows = []
    for lineno, row in raw_rows:
        if len(row) != width:
            raise MapError(f"{path}:{lineno}: row is {len(row)} pixels wide, expected {width}")
        out = []
        for x, ch in enumerate(row):
            if ch not in legend:
                raise MapError(f"{path}:{lineno}: column {x + 1}: '{ch}' is not in the legend")
            out.append(legend[ch])
        rows.append(out)
    return width, len(rows), rows


def palette_bytes():
    # RGBQUAD is stored blue, green, red, reserved.
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for _, (r, g, b) in PALETTE)


def info_header(width, height, size_image):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, size_image, 0, 0, 0, 0)


def pack_4bpp(width, rows):
    """Bottom-up 4-bit rows, each padded to a 32-bit boundary; TRANSPARENT packs as 0."""
    stride = ((width * 4 + 31) // 32) * 4
    out = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, idx in enumerate(row):
            value = 0 if idx is TRANSPARENT else idx
            if x % 2 == 0:
                line[x // 2] |= value << 4
            else:
                line[x // 2] |= value
        out += line
    return bytes(out)


def pack_mask(width, rows):
    """Bottom-up 1-bit AND mask: 1 where the desktop shows through."""
    stride = ((width + 31) // 32) * 4
    out = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, idx in enumerate(row):
            if idx is TRANSPARENT:
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return bytes(out)


def luminance(index):
    r, g, b = PALETTE[index][1]
    return 0.299 * r + 0.587 * g + 0.114 * b


def write_output(tool, path, make):
    """Writes what make() builds to path; a map or file error is told as the
    tool's own and gives exit code 1."""
    try:
        data = make()
    except (OSError, MapError) as e:
        sys.stderr.write(f"{tool}: {e}\n")
        return 1
    with open(path, "wb") as f:
        f.write(data)
    return 0
