#!/usr/bin/env python3
"""Draws the math module's pictures into this folder: the plot view's zoom in, zoom out and
export buttons (zoomup.png, zoomdown.png, save.png, each with _hover and _pressed variants)
and the CSV dialog's date format help mark (mini_help.png). The module's resources name them
under ":/math/".

Only the Python standard library is used:  python3 resources/math/make_pictures.py
The results are committed beside this script; the build does not run it.
The drawing code shared with the other picture scripts is in scripts/picturekit.py.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))

from picturekit import render, ring, strokes, union, write_png  # noqa: E402

SIZE = 24
STATES = {"": (60, 72, 90), "_hover": (52, 110, 180), "_pressed": (30, 60, 110)}








def magnifier(sign_segments):
    glass = ring(10, 10, 6.5, 2.2)
    handle = strokes([((14.8, 14.8), (21, 21))], 3.2)
    return union(glass, handle, strokes(sign_segments, 2.0))


def save_mark():
    # A tray with an arrow into it.
    tray = strokes([((4, 15), (4, 20)), ((4, 20), (20, 20)), ((20, 20), (20, 15))], 2.2)
    arrow = strokes([((12, 3), (12, 15)), ((7.5, 10.5), (12, 15)), ((16.5, 10.5), (12, 15))], 2.2)
    return union(tray, arrow)


def question(size):
    c = size / 2
    circle = ring(c, c, c - 2, 1.8)
    hook = [((c - 3.5, c - 3.5), (c - 2, c - 6)), ((c - 2, c - 6), (c + 2, c - 6)),
            ((c + 2, c - 6), (c + 3.5, c - 3.5)), ((c + 3.5, c - 3.5), (c, c - 0.5)),
            ((c, c - 0.5), (c, c + 2.5))]
    dot = lambda x, y: 1.0 if math.hypot(x - c, y - (c + 6)) <= 1.4 else 0.0
    return union(circle, strokes(hook, 1.8), dot)


def main():
    shapes = {
        "zoomup": magnifier([((7, 10), (13, 10)), ((10, 7), (10, 13))]),
        "zoomdown": magnifier([((7, 10), (13, 10))]),
        "save": save_mark(),
    }
    for name, shape in shapes.items():
        for suffix, colour in STATES.items():
            write_png(os.path.join(HERE, name + suffix + ".png"), SIZE, SIZE,
                      render(SIZE, shape, colour))
    write_png(os.path.join(HERE, "mini_help.png"), 26, 26, render(26, question(26), (52, 110, 180)))


if __name__ == "__main__":
    main()
