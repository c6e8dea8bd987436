#!/usr/bin/env python3
"""Draws the pictures of the main toolbars and the mode switch into style/main_toolbar/ and
style/mode_switch_toolbar/, the user picker's arrow (style/commoncomboboxarrow.png) and the
help tree's page icon (../commons/help_page.png).

Every button picture is a simple glyph on a rounded tile; the main toolbar buttons also get
the _hover, _pressed and _checked variants that the picture buttons look for beside them.

Only the Python standard library is used:  python3 resources/velmeditor/make_toolbar_pictures.py
The results are committed beside this script; the build does not run it.
The drawing code shared with the other picture scripts is in scripts/picturekit.py.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))

from picturekit import clamp, triangle, write_png  # noqa: E402

SIZE = 32


# Shapes are coverage functions of a point (x, y) in 0..SIZE, 1 inside and 0 outside.
def disk(cx, cy, r):
    return lambda x, y: 1.0 if math.hypot(x - cx, y - cy) <= r else 0.0


def ring(cx, cy, r, w):
    return lambda x, y: 1.0 if abs(math.hypot(x - cx, y - cy) - r) <= w / 2 else 0.0


def ellipse_ring(cx, cy, rx, ry, w, lower_only=False):
    def shape(x, y):
        if lower_only and y < cy:
            return 0.0
        d = math.hypot((x - cx) / rx, (y - cy) / ry)
        return 1.0 if abs(d - 1.0) * min(rx, ry) <= w / 2 else 0.0
    return shape


def box(x0, y0, x1, y1):
    return lambda x, y: 1.0 if x0 <= x <= x1 and y0 <= y <= y1 else 0.0


def frame(x0, y0, x1, y1, w):
    inner = box(x0 + w, y0 + w, x1 - w, y1 - w)
    outer = box(x0, y0, x1, y1)
    return lambda x, y: outer(x, y) * (1.0 - inner(x, y))


def union(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) * (1.0 - b(x, y))


def rounded_tile(x, y, radius=6):
    cx = clamp(x, radius, SIZE - radius)
    cy = clamp(y, radius, SIZE - radius)
    return 1.0 if math.hypot(x - cx, y - cy) <= radius else 0.0


def render(glyph, ink, tile, width=SIZE, height=SIZE):
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            g = t = 0.0
            for sy in range(4):
                for sx in range(4):
                    x, y = px + (sx + 0.5) / 4, py + (sy + 0.5) / 4
                    g += glyph(x, y)
                    t += rounded_tile(x, y) if tile else 0.0
            g, t = g / 16, t / 16
            if tile:
                colour = tuple(int(round(tile[i] * (1 - g) + ink[i] * g)) for i in range(3))
                alpha = max(t, g)
            else:
                colour, alpha = ink, g
            row.append(colour + (int(round(alpha * 255)),))
        rows.append(row)
    return rows


GLYPHS = {
    "info": union(disk(16, 9, 2.5), box(14, 13, 18, 25)),
    "settings": minus(union(disk(16, 16, 9), box(14, 3, 18, 29), box(3, 14, 29, 18)), disk(16, 16, 4)),
    "help": union(ring(16, 11, 5, 3), box(14.5, 15, 17.5, 20), disk(16, 25, 2)),
    "browser": union(ring(16, 16, 11, 2.5), box(5, 15, 27, 17), box(15, 5, 17, 27)),
    "map": union(triangle((16, 28), (8, 14), (24, 14)), minus(disk(16, 12, 8), disk(16, 12, 3.5))),
    "offline": union(ring(16, 16, 10, 3), box(15, 4, 17, 28)),
    "online": disk(16, 16, 10),
    "auth": union(disk(16, 10, 5.5), triangle((5, 28), (27, 28), (16, 15))),
    "sync": union(ring(16, 16, 9, 3), triangle((22, 4), (28, 12), (20, 12)), triangle((10, 28), (4, 20), (12, 20))),
    "home": union(triangle((4, 16), (28, 16), (16, 5)), box(8, 16, 24, 27)),
    "calendar": union(frame(5, 7, 27, 27, 2.5), box(5, 7, 27, 12), box(10, 4, 12, 9), box(20, 4, 22, 9)),
    "doc_fragments": union(box(5, 6, 27, 9), box(5, 13, 20, 16), box(5, 20, 27, 23)),
    "note_book": union(frame(8, 4, 26, 28, 2.5), box(5, 8, 10, 10), box(5, 15, 10, 17), box(5, 22, 10, 24)),
    "editor": union(frame(5, 4, 22, 28, 2.5), triangle((14, 24), (26, 8), (29, 11))),
    "iot": union(box(10, 10, 22, 22), box(13, 4, 15, 28), box(17, 4, 19, 28), box(4, 13, 28, 15), box(4, 17, 28, 19)),
    "personal_resources": union(disk(16, 10, 6), triangle((4, 29), (28, 29), (16, 14))),
    "service_resources": union(ring(16, 16, 11, 2.5), disk(16, 16, 5)),
    "buffer": union(frame(6, 8, 26, 28, 2.5), box(11, 4, 21, 10)),
    # A database: a cylinder with an open top and two bands.
    "knowledge_databases": union(ellipse_ring(16, 8, 10, 4, 2.5),
                                 ellipse_ring(16, 16, 10, 4, 2.5, lower_only=True),
                                 ellipse_ring(16, 24, 10, 4, 2.5, lower_only=True),
                                 box(5, 8, 7.5, 24), box(24.5, 8, 27, 24)),
}

STATES = {
    "": ((255, 255, 255), (70, 90, 120)),
    "_hover": ((255, 255, 255), (95, 125, 170)),
    "_pressed": ((230, 230, 230), (40, 55, 80)),
    "_checked": ((255, 255, 255), (30, 120, 200)),
}

MAIN = ["info", "settings", "help", "browser", "map", "offline", "online", "auth", "sync",
        "home", "calendar", "doc_fragments", "note_book", "editor", "iot"]
MODE = ["personal_resources", "service_resources", "buffer", "knowledge_databases"]


def main():
    for name in MAIN:
        for suffix, (ink, tile) in STATES.items():
            path = os.path.join(HERE, "style", "main_toolbar", name + suffix + ".png")
            write_png(path, SIZE, SIZE, render(GLYPHS[name], ink, tile))
    for name in MODE:
        for suffix in ("", "_checked"):
            ink, tile = STATES[suffix]
            path = os.path.join(HERE, "style", "mode_switch_toolbar", name + suffix + ".png")
            write_png(path, SIZE, SIZE, render(GLYPHS[name], ink, tile))
    arrow = triangle((3, 5), (13, 5), (8, 11))
    write_png(os.path.join(HERE, "style", "commoncomboboxarrow.png"), 16, 16,
              render(arrow, (70, 90, 120), None, 16, 16))
    page = union(frame(6, 3, 26, 29, 2), box(10, 9, 22, 11), box(10, 14, 22, 16), box(10, 19, 18, 21))
    write_png(os.path.join(HERE, "..", "commons", "help_page.png"), SIZE, SIZE,
              render(page, (70, 90, 120), None))


if __name__ == "__main__":
    main()
