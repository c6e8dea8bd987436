#!/usr/bin/env python3
"""Draws the map component's pictures into this folder: the tile shown where a map tile cannot
be had (error.png, 256 x 256): the light grey of a tile not loaded yet, with a thin frame and a
broken-picture sign in its middle, so that it reads as "no tile here" without hiding the map
around it.

Only the Python standard library is used, so the pictures can be drawn again on any machine
with python3:  python3 resources/osm/make_pictures.py
The results are committed beside this script; the build does not run it.
The drawing code shared with the other picture scripts is in scripts/picturekit.py.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))

from picturekit import clamp, hex_colour, mix, segment_distance, write_png  # noqa: E402

SIZE = 256


def broken_picture(size):
    """A framed picture with a mountain, torn by a zigzag crack."""
    left, right, top, bottom = size * 0.34, size * 0.66, size * 0.38, size * 0.62
    w = size * 0.012
    crack = [(size * 0.52, top), (size * 0.47, size * 0.45), (size * 0.54, size * 0.52),
             (size * 0.48, size * 0.58), (size * 0.52, bottom)]

    def on_crack(x, y):
        return any(segment_distance(x, y, a, b) <= w * 2.2 for a, b in zip(crack, crack[1:]))

    def ink(x, y):
        if on_crack(x, y):
            return 0.0
        frame = (left - w <= x <= right + w and top - w <= y <= bottom + w
                 and not (left + w < x < right - w and top + w < y < bottom - w))
        peak = (size * 0.44, size * 0.47)
        mountain = (segment_distance(x, y, (left + w, bottom - w), peak) <= w
                    or segment_distance(x, y, peak, (size * 0.56, bottom - w)) <= w)
        return 1.0 if frame or mountain else 0.0
    return ink


def draw_error(size):
    background = hex_colour("#cccccc")
    border = hex_colour("#b4b4b4")
    sign = hex_colour("#9a4a4a")
    ink = broken_picture(size)
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            colour = border if x in (0, size - 1) or y in (0, size - 1) else background
            total = 0.0
            for sy in range(3):
                for sx in range(3):
                    total += ink(x + (sx + 0.5) / 3, y + (sy + 0.5) / 3)
            colour = mix(colour, sign, clamp(total / 9))
            row += bytes(int(round(c)) for c in colour)
        rows.append(bytes(row))
    return rows


def main():
    write_png(os.path.join(HERE, "error.png"), SIZE, SIZE, draw_error(SIZE), channels=3)


if __name__ == "__main__":
    main()
