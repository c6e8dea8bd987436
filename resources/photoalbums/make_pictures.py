#!/usr/bin/env python3
"""Draws the photo albums' pictures into this folder: the add tile (add.png), the placeholder
of a photo that does not load (no_preview.png), the tile buttons (photo_edit.png,
photo_delete.png, copy.png) and the full view's buttons (prev_hrez.png, next_hrez.png,
timer_hrez.png, settings_hrez.png). The module's resources name them under ":/photoalbums/".

Only the Python standard library is used:  python3 resources/photoalbums/make_pictures.py
The results are committed beside this script; the build does not run it.
The drawing code shared with the other picture scripts is in scripts/picturekit.py.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))

from picturekit import (box, disk, minus, render, ring, strokes, triangle,  # noqa: E402
                        union, write_png)

BUTTON = (230, 236, 245)     # the full view's buttons, light on the dark background
TILE = (52, 110, 180)        # the tile buttons
GREY = (150, 150, 150)


def add_tile(size):
    c = size / 2
    frame = minus(box(8, 8, size - 8, size - 8), box(12, 12, size - 12, size - 12))
    plus = strokes([((c, c - 28), (c, c + 28)), ((c - 28, c), (c + 28, c))], 10)
    return union(frame, plus)


def no_preview(size):
    # A picture frame with a mountain and a sun, crossed out.
    frame = minus(box(14, 24, size - 14, size - 24), box(19, 29, size - 19, size - 29))
    mountain = triangle((26, size - 32), (58, 52), (90, size - 32))
    sun = disk(90, 48, 9)
    cross = strokes([((20, size - 20), (size - 20, 20))], 6)
    return union(frame, mountain, sun, cross)


def pencil():
    body = strokes([((9, 23), (23, 9))], 6)
    tip = triangle((5, 27), (7, 20), (12, 25))
    return union(body, tip)


def bin_():
    lid = strokes([((7, 9), (25, 9)), ((13, 6), (19, 6))], 2.4)
    can = minus(box(9, 11, 23, 27), box(11.5, 11, 20.5, 24.5))
    ribs = strokes([((14, 14), (14, 22)), ((18, 14), (18, 22))], 1.6)
    return union(lid, can, ribs)


def copy_mark():
    back = minus(box(5, 5, 20, 20), box(7.5, 7.5, 17.5, 17.5))
    front = minus(box(12, 12, 27, 27), box(14.5, 14.5, 24.5, 24.5))
    return union(minus(back, box(12, 12, 27, 27)), front)


def arrow(size, right):
    c = size / 2
    if right:
        head = triangle((c + 14, c), (c - 6, c - 18), (c - 6, c + 18))
        shaft = box(c - 18, c - 6, c - 4, c + 6)
    else:
        head = triangle((c - 14, c), (c + 6, c - 18), (c + 6, c + 18))
        shaft = box(c + 4, c - 6, c + 18, c + 6)
    return union(ring(c, c, c - 3, 3), head, shaft)


def timer(size):
    c = size / 2
    hands = strokes([((c, c), (c, c - 15)), ((c, c), (c + 11, c + 5))], 3.5)
    return union(ring(c, c, c - 3, 3), hands, disk(c, c, 3))


def gear(size):
    c = size / 2
    teeth = strokes([((c + 13 * math.cos(a), c + 13 * math.sin(a)),
                      (c + 22 * math.cos(a), c + 22 * math.sin(a)))
                     for a in [i * math.pi / 4 for i in range(8)]], 7)
    wheel = minus(disk(c, c, 16), disk(c, c, 7))
    return union(teeth, wheel)


def main():
    write_png(os.path.join(HERE, "add.png"), 128, 128, render(128, add_tile(128), GREY))
    write_png(os.path.join(HERE, "no_preview.png"), 128, 128,
              render(128, no_preview(128), GREY))
    for name, shape in (("photo_edit", pencil()), ("photo_delete", bin_()),
                        ("copy", copy_mark())):
        write_png(os.path.join(HERE, name + ".png"), 32, 32, render(32, shape, TILE))
    size = 56
    for name, shape in (("prev_hrez", arrow(size, False)), ("next_hrez", arrow(size, True)),
                        ("timer_hrez", timer(size)), ("settings_hrez", gear(size))):
        write_png(os.path.join(HERE, name + ".png"), size, size, render(size, shape, BUTTON))


if __name__ == "__main__":
    main()
