#!/usr/bin/env python3
"""Draws the 48x48 pictures of the object types: style/objects_types/common_document.png,
graphic.png, inet_bookmark.png, common_category.png, iot.png, and the meteo picture of the
math module (../math/meteoserver.png).

Only the Python standard library is used:  python3 resources/velmeditor/make_type_pictures.py
The results are committed beside this script; the build does not run it.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))

from picturekit import render, segment_distance, triangle, write_png  # noqa: E402

SIZE = 48


def box(x0, y0, x1, y1):
    return lambda x, y: 1.0 if x0 <= x < x1 and y0 <= y < y1 else 0.0


def disk(cx, cy, r):
    return lambda x, y: 1.0 if math.hypot(x - cx, y - cy) <= r else 0.0


def ring(cx, cy, r, width):
    return lambda x, y: 1.0 if r - width <= math.hypot(x - cx, y - cy) <= r else 0.0


def frame(x0, y0, x1, y1, width):
    outer, inner = box(x0, y0, x1, y1), box(x0 + width, y0 + width, x1 - width, y1 - width)
    return lambda x, y: outer(x, y) * (1.0 - inner(x, y))


def stroke(points, width):
    segments = list(zip(points, points[1:]))
    return lambda x, y: 1.0 if min(segment_distance(x, y, a, b) for a, b in segments) <= width / 2 else 0.0


def union(*shapes):
    return lambda x, y: max(shape(x, y) for shape in shapes)


def minus(shape, hole):
    return lambda x, y: shape(x, y) * (1.0 - hole(x, y))


PICTURES = {
    # A page with a folded corner and lines of text.
    "common_document": ((60, 100, 160), union(
        minus(frame(10, 5, 38, 43, 3), triangle((29, 4), (39, 4), (39, 14))),
        stroke([(29, 5), (29, 14), (38, 14)], 3),
        box(16, 19, 32, 22), box(16, 26, 32, 29), box(16, 33, 26, 36))),
    # Axes with a rising curve.
    "graphic": ((40, 140, 90), union(
        box(7, 6, 10, 42), box(7, 39, 43, 42),
        stroke([(12, 34), (19, 26), (26, 30), (33, 17), (41, 10)], 3.5))),
    # A bookmark ribbon.
    "inet_bookmark": ((200, 90, 40), minus(box(13, 5, 35, 43), triangle((13, 44), (35, 44), (24, 31)))),
    # A folder.
    "common_category": ((210, 160, 50), union(box(5, 14, 43, 40), box(5, 9, 21, 15))),
    # A chip with its pins.
    "iot": ((90, 90, 160), union(
        box(14, 14, 34, 34),
        *[box(p, 6, p + 3, 42) for p in (17, 23, 29)],
        *[box(6, p, 42, p + 3) for p in (17, 23, 29)])),
}

# A sun behind a cloud.
METEO = ((230, 150, 30), union(
    minus(disk(18, 17, 10), union(disk(30, 31, 10), disk(18, 35, 7))),
    union(disk(30, 30, 8.5), disk(19, 34, 6), box(16, 33, 40, 40), disk(38, 34, 5.5))))


def main():
    folder = os.path.join(HERE, "style", "objects_types")
    os.makedirs(folder, exist_ok=True)
    for name, (colour, shape) in PICTURES.items():
        write_png(os.path.join(folder, name + ".png"), SIZE, SIZE, render(SIZE, shape, colour))
    colour, shape = METEO
    write_png(os.path.join(HERE, "..", "math", "meteoserver.png"), SIZE, SIZE, render(SIZE, shape, colour))


if __name__ == "__main__":
    main()
