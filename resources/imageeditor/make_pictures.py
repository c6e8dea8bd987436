#!/usr/bin/env python3
"""Draws the image editor's tool pictures into this folder: pencil, brush, line, rectangle,
arrow, eraser, type and linker (each with _hover and _pushed variants), the turns rotright,
rotleft and rot180 (with the same variants), undo, redo and the zoom bar's zoomin, zoomout,
originalSize and fitTo. The module's resources
name them under ":/imageeditor/".

Only the Python standard library is used:  python3 resources/imageeditor/make_pictures.py
The results are committed beside this script; the build does not run it.
The drawing code shared with the other picture scripts is in scripts/picturekit.py.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))

from picturekit import (arc, box, disk, minus, render, ring, strokes, triangle, union,  # noqa: E402
                        write_png)

SIZE = 24
STATES = {"": (60, 72, 90), "_hover": (52, 110, 180), "_pushed": (30, 60, 110)}


def pencil():
    body = strokes([((6, 18), (17, 7))], 4.4)
    tip = triangle((3.5, 20.5), (4.6, 15.8), (8.2, 19.4))
    cap = strokes([((18.2, 5.8), (19.6, 4.4))], 4.4)
    return union(body, tip, cap)


def brush():
    handle = strokes([((12, 12), (20, 4))], 3.0)
    ferrule = strokes([((10, 14), (12.5, 11.5))], 4.6)
    tuft = union(disk(7.5, 16.5, 3.4), triangle((3, 21), (5, 14.5), (9.5, 19)))
    return union(handle, ferrule, tuft)


def line():
    return strokes([((4, 20), (20, 4))], 2.6)


def rectangle():
    outer = box(3, 5, 21, 19)
    inner = box(5.4, 7.4, 18.6, 16.6)
    return minus(outer, inner)


def arrow():
    shaft = strokes([((4, 20), (18, 6))], 2.4)
    head = strokes([((20, 4), (11, 5)), ((20, 4), (19, 13))], 2.4)
    return union(shaft, head)


def eraser():
    block = union(triangle((9, 20), (3, 14), (13, 4)), triangle((9, 20), (13, 4), (20, 11)))
    stripe = strokes([((6.5, 10.5), (13.5, 17.5))], 1.6)
    base = strokes([((9, 21), (21, 21))], 1.6)
    return union(minus(block, stripe), base)


def type_mark():
    top = strokes([((5, 5), (19, 5)), ((5, 5), (5, 8)), ((19, 5), (19, 8))], 2.6)
    stem = strokes([((12, 5), (12, 19)), ((9, 19), (15, 19))], 2.6)
    return union(top, stem)


def linker():
    first = ring(8.5, 15.5, 4.5, 2.2)
    second = ring(15.5, 8.5, 4.5, 2.2)
    bar = strokes([((9.5, 14.5), (14.5, 9.5))], 2.2)
    return union(first, second, bar)


def turn(clockwise):
    # An open circle with an arrow head at its open end.
    bow = arc(12, 12, 7, -40, 250) if clockwise else arc(12, 12, 7, 220, -70)
    head = (triangle((19.5, 5), (20.5, 12), (14, 9.5)) if clockwise
            else triangle((4.5, 5), (3.5, 12), (10, 9.5)))
    return union(strokes(bow, 2.4), head)


def half_turn():
    bow = arc(12, 13, 7, 180, 360)
    return union(strokes(bow, 2.4), triangle((2, 13), (12, 13), (7, 19)))


def step_back(back):
    shaft = strokes([((6, 12), (18, 12))], 2.6)
    head = (triangle((3, 12), (10, 6), (10, 18)) if back
            else triangle((21, 12), (14, 6), (14, 18)))
    return union(shaft, head)


def magnifier(plus):
    glass = ring(10, 10, 6, 2.2)
    grip = strokes([((14.5, 14.5), (20.5, 20.5))], 3.0)
    bars = [((7, 10), (13, 10))] + ([((10, 7), (10, 13))] if plus else [])
    return union(glass, grip, strokes(bars, 2.0))


def original_size():
    frame = minus(box(3, 3, 21, 21), box(5, 5, 19, 19))
    one = strokes([((12, 7), (12, 17)), ((10, 9), (12, 7))], 2.2)
    return union(frame, one)


def fit_to():
    frame = minus(box(3, 3, 21, 21), box(5, 5, 19, 19))
    corners = strokes([((8, 8), (11, 11)), ((16, 16), (13, 13)),
                       ((16, 8), (13, 11)), ((8, 16), (11, 13))], 2.0)
    return union(frame, corners)


def main():
    shapes = {
        "pencil": pencil(),
        "brush": brush(),
        "line": line(),
        "rectangle": rectangle(),
        "arrow": arrow(),
        "eraser": eraser(),
        "type": type_mark(),
        "linker": linker(),
    }
    shapes["rotright"] = turn(True)
    shapes["rotleft"] = turn(False)
    shapes["rot180"] = half_turn()
    for name, shape in shapes.items():
        for suffix, colour in STATES.items():
            write_png(os.path.join(HERE, name + suffix + ".png"), SIZE, SIZE,
                      render(SIZE, shape, colour))
    single = {
        "undo": step_back(True),
        "redo": step_back(False),
        "zoomin": magnifier(True),
        "zoomout": magnifier(False),
        "originalSize": original_size(),
        "fitTo": fit_to(),
    }
    for name, shape in single.items():
        write_png(os.path.join(HERE, name + ".png"), SIZE, SIZE,
                  render(SIZE, shape, STATES[""]))


if __name__ == "__main__":
    main()
