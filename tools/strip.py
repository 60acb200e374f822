#!/usr/bin/env python3
"""Puts screenshots side by side in one PNG, each scaled down to the same height, so a whole
journey can be looked at together: tools/strip.py OUT.png A.png B.png ... [--height 180]
[--columns N] (N pictures a row; all in one row by default) [--gap G].

Standard library only: reads the 8-bit RGB/RGBA PNGs the game writes, scales by averaging the
pixels each output pixel covers, and writes with tools/pngwrite.py.
"""
import argparse
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngwrite import rgba_png  # noqa: E402

GAP = 8
BACK = (24, 28, 36, 255)


def read_png(path):
    """(width, height, rows of RGBA tuples) of an 8-bit, non-interlaced RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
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
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(path + ": only 8-bit RGB or RGBA, not interlaced")
    bpp = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    prev = bytearray(stride)
    rows = []
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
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
        prev = line
    if bpp == 3:
        rows = [bytearray(b"".join(bytes(r[i:i + 3]) + b"\xff" for i in range(0, len(r), 3))) for r in rows]
    return width, height, rows


def scaled(width, height, rows, out_h):
    """The picture at out_h rows, the width in proportion; each output pixel the mean of its box."""
    out_w = max(1, round(width * out_h / height))
    out = []
    for oy in range(out_h):
        y0, y1 = oy * height // out_h, max(oy * height // out_h + 1, (oy + 1) * height // out_h)
        line = bytearray()
        for ox in range(out_w):
            x0, x1 = ox * width // out_w, max(ox * width // out_w + 1, (ox + 1) * width // out_w)
            acc = [0, 0, 0, 0]
            for y in range(y0, y1):
                r = rows[y]
                for x in range(x0, x1):
                    for k in range(4):
                        acc[k] += r[x * 4 + k]
            n = (y1 - y0) * (x1 - x0)
            line += bytes(v // n for v in acc)
        out.append(line)
    return out_w, out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("out")
    ap.add_argument("pictures", nargs="+")
    ap.add_argument("--height", type=int, default=180)
    ap.add_argument("--columns", type=int, default=0)
    ap.add_argument("--gap", type=int, default=GAP, help="space between and around the pictures")
    a = ap.parse_args()
    tiles = [scaled(*read_png(p), a.height) for p in a.pictures]
    cols = a.columns or len(tiles)
    grid = [tiles[i:i + cols] for i in range(0, len(tiles), cols)]
    gap = a.gap
    width = max(sum(w for w, _ in row) + gap * (len(row) + 1) for row in grid)
    height = len(grid) * (a.height + gap) + gap
    canvas = [bytearray(bytes(BACK) * width) for _ in range(height)]
    for gy, row in enumerate(grid):
        x = gap
        top = gap + gy * (a.height + gap)
        for w, pixels in row:
            for y, line in enumerate(pixels):
                canvas[top + y][x * 4:(x + w) * 4] = line
            x += w + gap
    raw = b"".join(b"\x00" + bytes(line) for line in canvas)
    with open(a.out, "wb") as f:
        f.write(rgba_png(width, height, raw))


if __name__ == "__main__":
    main()
