#!/usr/bin/env python3
"""Draws the map component's pictures into this folder: the tile shown where a map tile cannot
be had (error.png, 256 x 256): the light grey of a tile not loaded yet, with a thin frame and a
broken-picture sign in its middle, so that it reads as "no tile here" without hiding the map
around it; the aim of the position picker (aim.png, 24 x 24); the control panel's go and
zoom buttons with their hover and pressed variants (velmeditor/style/osmaps); and the sixteen mark pictures (marks/<name>.png, 32 x 32): a coloured badge with a
white or dark sign, on a fully transparent surrounding, since a click on a mark hits only where
its picture is not transparent.

Only the Python standard library is used, so the pictures can be drawn again on any machine
with python3:  python3 resources/osm/make_pictures.py
The results are committed beside this script; the build does not run it.
The drawing code shared with the other picture scripts is in scripts/picturekit.py.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))

from picturekit import clamp, hex_colour, mix, segment_distance, triangle, write_png  # noqa: E402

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


MARK = 32
C = MARK / 2.0


def stroke(a, b, width):
    return lambda x, y: segment_distance(x, y, a, b) <= width / 2


def disk(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def ring(cx, cy, inner, outer):
    return lambda x, y: inner <= math.hypot(x - cx, y - cy) <= outer


def box(left, top, right, bottom):
    return lambda x, y: left <= x <= right and top <= y <= bottom


def union(*shapes):
    return lambda x, y: any(shape(x, y) for shape in shapes)


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


def frame(left, top, right, bottom, width):
    return minus(box(left, top, right, bottom),
                 box(left + width, top + width, right - width, bottom - width))


def octagon(cx, cy, r):
    k = r * math.tan(math.pi / 8)
    return lambda x, y: (abs(x - cx) <= r and abs(y - cy) <= r
                         and abs(x - cx) + abs(y - cy) <= r + k)


def badge_disk():
    return disk(C, C, 14.5), disk(C, C, 12.8)


def badge_triangle():
    outer = triangle((C, 2.0), (30.5, 28.5), (1.5, 28.5))
    inner = triangle((C, 5.2), (27.6, 26.8), (4.4, 26.8))
    return outer, inner


def badge_octagon():
    return octagon(C, C, 14.5), octagon(C, C, 12.8)


def exclamation(top, bottom):
    return union(stroke((C, top), (C, bottom - 4.2), 3.0), disk(C, bottom - 1.2, 1.7))


WHITE = (255, 255, 255)
DARK = (40, 40, 40)

# name: (badge, fill colour, sign colour, sign)
MARKS = {
    "add": (badge_disk, "#2e8b57", WHITE,
            union(stroke((C, 9), (C, 23), 3.2), stroke((9, C), (23, C), 3.2))),
    "flag": (badge_disk, "#c0392b", WHITE,
             union(stroke((11, 8), (11, 24), 2.2), triangle((11, 8), (23.5, 12.5), (11, 17)))),
    "info": (badge_disk, "#2c6fbb", WHITE,
             union(disk(C, 9.8, 2.0), stroke((C, 14), (C, 23), 3.2))),
    "calendar": (badge_disk, "#8e44ad", WHITE,
                 union(frame(9, 10, 23, 23, 1.8), box(9, 10, 23, 14),
                       stroke((12.5, 8), (12.5, 11), 1.8), stroke((19.5, 8), (19.5, 11), 1.8),
                       box(12, 16.5, 14.5, 19), box(17.5, 16.5, 20, 19))),
    "chat": (badge_disk, "#16a085", WHITE,
             union(box(8.5, 9.5, 23.5, 19.5), triangle((11.5, 19), (16.5, 19), (10.5, 24.5)))),
    "tag": (badge_disk, "#d35400", WHITE,
            minus(union(triangle((8, 17), (17, 8), (24, 15)),
                        triangle((8, 17), (24, 15), (15, 24))),
                  disk(18.5, 13.5, 1.8))),
    "clock": (badge_disk, "#34495e", WHITE,
              union(ring(C, C, 7.6, 9.6), stroke((C, C), (C, 10.5), 2.0),
                    stroke((C, C), (20.5, 18.5), 2.0))),
    "hazard": (badge_triangle, "#f1c40f", DARK, exclamation(10.5, 25.5)),
    "heart": (badge_disk, "#e74c8c", WHITE,
              union(disk(12.3, 13.2, 4.3), disk(19.7, 13.2, 4.3),
                    triangle((8.2, 14.8), (23.8, 14.8), (C, 24)))),
    "home": (badge_disk, "#27ae60", WHITE,
             minus(union(triangle((7.5, 16.5), (C, 8), (24.5, 16.5)), box(10.5, 15, 21.5, 23.5)),
                   box(14.3, 18, 17.7, 23.6))),
    "lamp": (badge_disk, "#f39c12", WHITE,
             union(disk(C, 13, 5.2), box(13.3, 17.5, 18.7, 20.5), box(14, 21.5, 18, 23.5))),
    "phone": (badge_disk, "#2980b9", WHITE,
              union(stroke((11.2, 10.2), (20.8, 21.8), 3.0), disk(11, 10, 3.2),
                    disk(21, 22, 3.2))),
    "picture": (badge_disk, "#7f8c8d", WHITE,
                union(frame(8, 10, 24, 22, 1.6), triangle((9.5, 21), (14.5, 14), (19.5, 21)),
                      disk(19.8, 14, 1.8))),
    "stop": (badge_octagon, "#c0392b", WHITE, stroke((9.5, C), (22.5, C), 3.4)),
    "warning": (badge_triangle, "#e67e22", DARK, exclamation(10.5, 25.5)),
    "zoom": (badge_disk, "#5d6d7e", WHITE,
             union(ring(14, 14, 4.6, 6.8), stroke((18.6, 18.6), (23.5, 23.5), 3.2))),
}


def draw_mark(badge, fill, sign_colour, sign):
    outer, inner = badge()
    fill = hex_colour(fill)
    edge = mix(fill, (0, 0, 0), 0.45)
    rows = []
    for y in range(MARK):
        row = []
        for x in range(MARK):
            r = g = b = a = 0.0
            for sy in range(4):
                for sx in range(4):
                    px, py = x + (sx + 0.25) / 4 + 0.125, y + (sy + 0.25) / 4 + 0.125
                    if not outer(px, py):
                        continue
                    colour = sign_colour if sign(px, py) else fill if inner(px, py) else edge
                    r, g, b, a = r + colour[0], g + colour[1], b + colour[2], a + 1
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((int(round(r / a)), int(round(g / a)), int(round(b / a)),
                            int(round(a / 16 * 255))))
        rows.append(row)
    return rows


def draw_sign(size, shape, colour, sign=None, sign_colour=WHITE):
    """An anti-aliased shape of one colour on a transparent surrounding, with an optional sign
    in another colour on top."""
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            cover = ink = 0
            for sy in range(3):
                for sx in range(3):
                    px, py = x + (sx + 0.5) / 3, y + (sy + 0.5) / 3
                    if shape(px, py):
                        cover += 1
                        if sign is not None and sign(px, py):
                            ink += 1
            rgb = mix(colour, sign_colour, ink / cover) if cover else colour
            row += bytes(int(round(c)) for c in rgb) + bytes([int(round(255 * cover / 9))])
        rows.append(bytes(row))
    return rows


def lighter(colour):
    return mix(colour, WHITE, 0.3)


def darker(colour):
    return mix(colour, (0, 0, 0), 0.25)


def aim_shape(size):
    c = size / 2.0
    return union(ring(c, c, size * 0.28, size * 0.36),
                 stroke((c, 0.5), (c, size * 0.4), 1.6), stroke((c, size * 0.6), (c, size - 0.5), 1.6),
                 stroke((0.5, c), (size * 0.4, c), 1.6), stroke((size * 0.6, c), (size - 0.5, c), 1.6),
                 disk(c, c, 1.3))


def go_sign(size):
    c = size / 2.0
    return union(stroke((size * 0.28, c), (size * 0.66, c), size * 0.13),
                 triangle((size * 0.78, c), (size * 0.52, size * 0.27), (size * 0.52, size * 0.73)))


def plus_sign(size, with_bar):
    c = size / 2.0
    bar = stroke((size * 0.27, c), (size * 0.73, c), size * 0.14)
    return union(bar, stroke((c, size * 0.27), (c, size * 0.73), size * 0.14)) if with_bar else bar


def write_button(folder, name, size, colour, sign):
    """name.png with its _hover (lighter) and _pressed (darker) variants."""
    c = size / 2.0
    badge = disk(c, c, c - 0.5)
    for suffix, fill in (("", colour), ("_hover", lighter(colour)), ("_pressed", darker(colour))):
        write_png(os.path.join(folder, name + suffix + ".png"), size, size,
                  draw_sign(size, badge, fill, sign))


def main():
    write_png(os.path.join(HERE, "error.png"), SIZE, SIZE, draw_error(SIZE), channels=3)
    # The picker's aim: a red cross hair, its hot spot in the middle.
    write_png(os.path.join(HERE, "aim.png"), 24, 24, draw_sign(24, aim_shape(24), (200, 30, 30)))
    # The control panel's buttons, kept with the application's style pictures.
    panel = os.path.join(HERE, "..", "velmeditor", "style", "osmaps")
    os.makedirs(panel, exist_ok=True)
    write_button(panel, "go", 24, (60, 140, 70), go_sign(24))
    write_button(panel, "slider_plus", 16, (70, 110, 170), plus_sign(16, True))
    write_button(panel, "slider_minus", 16, (70, 110, 170), plus_sign(16, False))
    os.makedirs(os.path.join(HERE, "marks"), exist_ok=True)
    for name, spec in MARKS.items():
        write_png(os.path.join(HERE, "marks", name + ".png"), MARK, MARK, draw_mark(*spec))


if __name__ == "__main__":
    main()
