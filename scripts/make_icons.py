#!/usr/bin/env python3
"""Writes the program's icon at every size it is shown in, from
resources/torvane.png (256 x 256, RGBA): resources/icons/NxN/torvane.png at
the sizes a desktop's icon theme asks for, and resources/torvane.ico, the
Windows program icon, with the sizes Windows asks for (16 to 256 pixels),
each stored as a PNG, as Windows has read icons since Vista.

Each pixel of a smaller icon is the area-weighted mean of the pixels it
covers, in premultiplied alpha so that transparent edges do not darken.
Standard library only; run it again after changing the icon:

    python3 scripts/make_icons.py
"""
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE = ROOT / "resources" / "torvane.png"
SIZES = (16, 22, 24, 32, 48, 64, 128)
ICO_SIZES = (16, 20, 24, 32, 40, 48, 64, 128, 256)


def read_png(path):
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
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
    assert depth == 8 and colour == 6 and interlace == 0, "expects 8-bit RGBA, not interlaced"
    raw, stride = zlib.decompress(idat), width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = previous[i]
            c = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return width, height, rows


def png_bytes(size, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico_bytes(images):
    """An icon file of (size, PNG bytes) pairs."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, bodies = b"", b""
    for size, png in images:
        dim = 0 if size >= 256 else size  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(png), offset)
        bodies += png
        offset += len(png)
    return header + entries + bodies


def spans(source, target):
    """For each target index, the (source index, weight) pairs it covers."""
    scale = source / target
    out = []
    for t in range(target):
        lo, hi, parts = t * scale, (t + 1) * scale, []
        s = int(lo)
        while s < hi and s < source:
            parts.append((s, min(hi, s + 1) - max(lo, s)))
            s += 1
        out.append(parts)
    return out


def scale(width, height, rows, size):
    xs, ys = spans(width, size), spans(height, size)
    out = []
    for ty in range(size):
        line = bytearray(size * 4)
        for tx in range(size):
            r = g = b = a = area = 0.0
            for sy, wy in ys[ty]:
                row = rows[sy]
                for sx, wx in xs[tx]:
                    w = wx * wy
                    pa = row[sx * 4 + 3] * w
                    r += row[sx * 4] * pa
                    g += row[sx * 4 + 1] * pa
                    b += row[sx * 4 + 2] * pa
                    a += pa
                    area += w
            if a > 0:
                line[tx * 4:tx * 4 + 3] = bytes(min(255, round(v / a)) for v in (r, g, b))
            line[tx * 4 + 3] = min(255, round(a / area))
        out.append(line)
    return out


def main():
    width, height, rows = read_png(SOURCE)
    for size in SIZES:
        target = ROOT / "resources" / "icons" / f"{size}x{size}" / "torvane.png"
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(png_bytes(size, scale(width, height, rows, size)))
        print(target.relative_to(ROOT))
    images = [(size, SOURCE.read_bytes() if size == width == height else png_bytes(size, scale(width, height, rows, size)))
              for size in ICO_SIZES]
    ico = ROOT / "resources" / "torvane.ico"
    ico.write_bytes(ico_bytes(images))
    print(ico.relative_to(ROOT))


if __name__ == "__main__":
    main()
