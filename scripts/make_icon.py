#!/usr/bin/env python3
"""Writes resources/torvane.ico, the Windows program icon, from resources/torvane.png.

The icon holds the picture at the sizes Windows asks for (16 to 256 pixels),
each scaled down by averaging and stored as a PNG, as Windows has read icons
since Vista. Only the standard library is needed:

    python3 scripts/make_icon.py
"""

import struct
import sys
import zlib
from pathlib import Path

SIZES = (16, 20, 24, 32, 40, 48, 64, 128, 256)


def read_png_rgba(data):
    """The pixels of an 8-bit RGBA, non-interlaced PNG as rows of bytes."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        sys.exit("the icon source must be an 8-bit RGBA PNG without interlacing")
    raw = zlib.decompress(idat)
    stride, bpp = width * 4, 4
    rows, prev, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        rows.append(line)
        prev = line
    return width, height, rows


def scale_down(width, height, rows, size):
    """Area average, weighting colour by alpha so transparent edges stay clean."""
    out = []
    for y in range(size):
        y0, y1 = y * height // size, max((y + 1) * height // size, y * height // size + 1)
        line = bytearray()
        for x in range(size):
            x0, x1 = x * width // size, max((x + 1) * width // size, x * width // size + 1)
            r = g = b = a = 0
            for sy in range(y0, y1):
                row = rows[sy]
                for sx in range(x0, x1):
                    pa = row[sx * 4 + 3]
                    r += row[sx * 4] * pa
                    g += row[sx * 4 + 1] * pa
                    b += row[sx * 4 + 2] * pa
                    a += pa
            n = (y1 - y0) * (x1 - x0)
            if a:
                line += bytes((r // a, g // a, b // a, (a + n // 2) // n))
            else:
                line += b"\0\0\0\0"
        out.append(line)
    return out


def write_png(size, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    root = Path(__file__).resolve().parent.parent
    source = (root / "resources" / "torvane.png").read_bytes()
    width, height, rows = read_png_rgba(source)
    images = []
    for size in SIZES:
        if size == width == height:
            images.append((size, source))
        else:
            images.append((size, write_png(size, scale_down(width, height, rows, size))))
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, bodies = b"", b""
    for size, png in images:
        dim = 0 if size >= 256 else size  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(png), offset)
        bodies += png
        offset += len(png)
    (root / "resources" / "torvane.ico").write_bytes(header + entries + bodies)


if __name__ == "__main__":
    main()
