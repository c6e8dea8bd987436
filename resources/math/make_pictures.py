#!/usr/bin/env python3
"""Draws the math module's pictures into this folder: the plot view's zoom in, zoom out and
export buttons (zoomup.png, zoomdown.png, save.png, each with _hover and _pressed variants),
the CSV dialog's date format help mark (mini_help.png), the math editor's toolbar buttons
(add_source.png, add_empty.png, add_csv.png, add_sensor.png, connect.png, with the same
variants) and the busy animation of the Octave variable dialog (loading.gif). The module's resources name them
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

from picturekit import box, minus, render, ring, strokes, union, write_loading_gif, write_png  # noqa: E402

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


def plus_mark(cx, cy):
    return strokes([((cx - 3.5, cy), (cx + 3.5, cy)), ((cx, cy - 3.5), (cx, cy + 3.5))], 2.0)


def source_mark():
    # A page of code lines with a plus in its corner.
    page = minus(box(3, 2, 16, 21), box(5, 4, 14, 19))
    lines = strokes([((7, 8), (12, 8)), ((7, 12), (11, 12)), ((7, 16), (12, 16))], 1.6)
    return union(page, lines, plus_mark(18.5, 17.5))


def table_mark(inner):
    grid = minus(box(2, 3, 17, 18), box(3.6, 4.6, 15.4, 16.4))
    rules = strokes([((2, 8.5), (17, 8.5)), ((8.5, 3), (8.5, 18))], 1.4)
    return union(grid, rules, inner, plus_mark(18.5, 18.5))


def csv_mark():
    comma = union(box(9.5, 10, 11.5, 12.5), strokes([((11.2, 12.2), (9.6, 15))], 1.4))
    return table_mark(comma)


def sensor_mark():
    wave = strokes([((2, 14), (6, 6)), ((6, 6), (10, 16)), ((10, 16), (14, 8)), ((14, 8), (17, 12))], 1.8)
    return union(wave, plus_mark(18.5, 18.5))


def connect_mark():
    # A plug: body, two pins and the cable.
    body = box(6, 9, 18, 16)
    pins = strokes([((9, 3), (9, 9)), ((15, 3), (15, 9))], 2.0)
    cable = strokes([((12, 16), (12, 22))], 2.4)
    return union(body, pins, cable)


def main():
    shapes = {
        "zoomup": magnifier([((7, 10), (13, 10)), ((10, 7), (10, 13))]),
        "zoomdown": magnifier([((7, 10), (13, 10))]),
        "save": save_mark(),
        "add_source": source_mark(),
        "add_empty": table_mark(lambda x, y: 0.0),
        "add_csv": csv_mark(),
        "add_sensor": sensor_mark(),
        "connect": connect_mark(),
    }
    for name, shape in shapes.items():
        for suffix, colour in STATES.items():
            write_png(os.path.join(HERE, name + suffix + ".png"), SIZE, SIZE,
                      render(SIZE, shape, colour))
    write_png(os.path.join(HERE, "mini_help.png"), 26, 26, render(26, question(26), (52, 110, 180)))
    write_loading_gif(os.path.join(HERE, "loading.gif"), 32, 11, 3)


if __name__ == "__main__":
    main()
