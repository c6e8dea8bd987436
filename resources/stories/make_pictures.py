#!/usr/bin/env python3
"""Draws the stories module's pictures into this folder: the add, delete and edit buttons of
the quotes page and quote viewers (add.png, delete.png, edit.png).

Only the Python standard library is used, so the pictures can be drawn again on any machine
with python3:  python3 resources/stories/make_pictures.py
The results are committed beside this script; the build does not run it.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 24


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def write_png(path, width, height, pixels):
    """pixels: rows of RGBA tuples, top row first."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(coverage, colour):
    """coverage(x, y) -> 0..1 at a point; each pixel is sampled 4 x 4."""
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            total = sum(coverage(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4)
                        for sy in range(4) for sx in range(4))
            row.append(colour + (int(round(clamp(total / 16) * 255)),))
        rows.append(row)
    return rows


def segment_distance(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def strokes(segments, width):
    def coverage(x, y):
        return 1.0 if any(segment_distance(x, y, a, b) <= width / 2 for a, b in segments) else 0.0
    return coverage


def main():
    green, red, blue = (58, 150, 72), (196, 64, 56), (52, 110, 180)
    plus = strokes([((12, 4), (12, 20)), ((4, 12), (20, 12))], 3.5)
    cross = strokes([((6, 6), (18, 18)), ((18, 6), (6, 18))], 3.5)
    # A pencil: a thick shaft from the upper right down to a fine point at the lower left.
    pencil = strokes([((19, 5), (8, 16))], 5.0)
    tip = strokes([((8, 16), (4.5, 19.5))], 2.0)
    write_png(os.path.join(HERE, "add.png"), SIZE, SIZE, render(plus, green))
    write_png(os.path.join(HERE, "delete.png"), SIZE, SIZE, render(cross, red))
    write_png(os.path.join(HERE, "edit.png"), SIZE, SIZE,
              render(lambda x, y: max(pencil(x, y), tip(x, y)), blue))


if __name__ == "__main__":
    main()
