#!/usr/bin/env python3
"""Draws the stories module's pictures into this folder: the add, delete and edit buttons of
the quotes page and quote viewers (add.png, delete.png, edit.png).

Only the Python standard library is used, so the pictures can be drawn again on any machine
with python3:  python3 resources/stories/make_pictures.py
The results are committed beside this script; the build does not run it.
The drawing code shared with the other picture scripts is in scripts/picturekit.py.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))

from picturekit import render, segment_distance, write_png  # noqa: E402

SIZE = 24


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
    write_png(os.path.join(HERE, "add.png"), SIZE, SIZE, render(SIZE, plus, green))
    write_png(os.path.join(HERE, "delete.png"), SIZE, SIZE, render(SIZE, cross, red))
    write_png(os.path.join(HERE, "edit.png"), SIZE, SIZE,
              render(SIZE, lambda x, y: max(pencil(x, y), tip(x, y)), blue))


if __name__ == "__main__":
    main()
