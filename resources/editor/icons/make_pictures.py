#!/usr/bin/env python3
"""Draws the rich-text editor's default toolbar pictures into this folder: the undo, redo,
save, image, link, close, edit and view buttons, the bold, italic and underline marks, the
special styles menu and the four alignment marks, and the editor window's photo album icon,
map error tile (errorTile.png) and busy animation (loading.gif). The editor's resources name
them under ":/editor/".

Only the Python standard library is used, so the pictures can be drawn again on any machine
with python3:  python3 resources/editor/icons/make_pictures.py
The results are committed beside this script; the build does not run it.
The drawing code shared with the other picture scripts is in scripts/picturekit.py.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "scripts"))

from picturekit import render, segment_distance, write_gif, write_png  # noqa: E402

SIZE = 24
INK = (60, 72, 90)
ACCENT = (52, 110, 180)


def strokes(segments, width):
    def coverage(x, y):
        return 1.0 if any(segment_distance(x, y, a, b) <= width / 2 for a, b in segments) else 0.0
    return coverage


def arc(cx, cy, r, start, end, steps=12):
    """Segments along a circle from angle start to end (degrees, y pointing down)."""
    points = [(cx + r * math.cos(math.radians(start + (end - start) * i / steps)),
               cy + r * math.sin(math.radians(start + (end - start) * i / steps)))
              for i in range(steps + 1)]
    return list(zip(points, points[1:]))


def box(x0, y0, x1, y1):
    return lambda x, y: 1.0 if x0 <= x <= x1 and y0 <= y <= y1 else 0.0


def union(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) * (1.0 - b(x, y))


def save(name, shape, colour=INK):
    write_png(os.path.join(HERE, name), SIZE, SIZE, render(SIZE, shape, colour))


def lines(widths, align):
    """Four text lines of the given lengths placed left, right, centred or across."""
    segments = []
    for row, length in enumerate(widths):
        y = 5 + row * 4.7
        if align == "left":
            x0 = 3
        elif align == "right":
            x0 = 21 - length
        else:
            x0 = 12 - length / 2
        segments.append(((x0, y), (x0 + length, y)))
    return strokes(segments, 2.2)


def main():
    # History: a curved arrow to the left (undo) and its mirror (redo).
    undo = union(strokes(arc(12, 13, 7, 200, 380), 2.4),
                 strokes([((4.5, 10), (5.2, 4.5)), ((4.5, 10), (10, 9.5))], 2.4))
    save("undo.png", undo)
    save("redo.png", lambda x, y: undo(SIZE - x, y))

    # A floppy disk with its label and shutter.
    disk = minus(box(3, 3, 21, 21), union(box(7, 3.5, 16, 9), box(6.5, 13, 17.5, 20.5)))
    save("save.png", union(disk, box(12.5, 4.5, 14.5, 8)))

    # A picture: a frame with a hill and a sun.
    picture_frame = minus(box(2, 4, 22, 20), box(4, 6, 20, 18))
    hill = lambda x, y: 1.0 if 6 <= x <= 18 and y >= 17 - 6 * (1 - abs(x - 12) / 6) and y <= 18 else 0.0
    sun = lambda x, y: 1.0 if math.hypot(x - 16.5, y - 9.5) <= 1.8 else 0.0
    save("insert-image.png", union(picture_frame, hill, sun))
    # A new picture: the frame with a plus in its corner.
    plus = strokes([((18, 14), (18, 22)), ((14, 18), (22, 18))], 2.4)
    small_frame = minus(box(2, 3, 17, 15), box(4, 5, 15, 13))
    save("create_image.png", union(small_frame, plus), ACCENT)

    # A link: two chain rings.
    ring_a = strokes(arc(8.5, 15.5, 4.2, 0, 360, 24), 2.2)
    ring_b = strokes(arc(15.5, 8.5, 4.2, 0, 360, 24), 2.2)
    save("url.png", union(ring_a, ring_b, strokes([((9.5, 14.5), (14.5, 9.5))], 2.2)), ACCENT)

    # Close: a cross.
    save("window-close.png", strokes([((6, 6), (18, 18)), ((18, 6), (6, 18))], 2.6))

    # Special styles: three stacked blocks with a marker.
    blocks = union(box(3, 4, 21, 7), box(7, 10.5, 21, 13.5), box(3, 17, 21, 20))
    save("specialStylesMenu.png", union(blocks, box(3, 10.5, 5, 13.5)), ACCENT)

    # Edit: a pencil. View: an eye.
    pencil = union(strokes([((19, 5), (8, 16))], 5.0), strokes([((8, 16), (4.5, 19.5))], 2.0))
    save("edit.png", pencil, ACCENT)
    eye_outline = union(strokes(arc(12, 20, 11, 220, 320, 16), 2.0),
                        strokes(arc(12, 4, 11, 40, 140, 16), 2.0))
    pupil = lambda x, y: 1.0 if math.hypot(x - 12, y - 12) <= 3.2 else 0.0
    save("view.png", union(eye_outline, pupil), ACCENT)

    # Text styles drawn as strokes: B, I and U.
    bold = union(strokes([((7, 4), (7, 20))], 3.2),
                 strokes(arc(11, 8, 4, -90, 90) + [((7, 4), (11, 4)), ((7, 12), (11.5, 12))], 3.0),
                 strokes(arc(11.5, 16, 4, -90, 90) + [((7, 20), (11.5, 20))], 3.0))
    save("bold.png", bold)
    save("italic.png", strokes([((13.5, 4), (10.5, 20)), ((10, 4), (17, 4)), ((7, 20), (14, 20))], 2.0))
    underline = union(strokes([((7, 3), (7, 13))] + arc(12, 13, 5, 180, 0, 12)[::-1]
                              + [((17, 3), (17, 13))], 2.2),
                      box(5, 20, 19, 21.6))
    save("underline.png", underline)

    # Alignment: four lines of text set four ways.
    save("alignleft.png", lines([18, 12, 16, 10], "left"))
    save("alignright.png", lines([18, 12, 16, 10], "right"))
    save("aligncenter.png", lines([18, 12, 16, 10], "center"))
    save("alignjustify.png", lines([18, 18, 18, 18], "left"))

    # A photo album: a framed picture with a hill and a sun.
    album = union(minus(box(3, 5, 21, 19), box(4.8, 6.8, 19.2, 17.2)),
                  strokes([((5, 17), (10, 11)), ((10, 11), (14, 15)), ((13, 14), (16, 12)),
                           ((16, 12), (19, 16))], 1.8),
                  lambda x, y: 1.0 if math.hypot(x - 15.5, y - 9.5) <= 1.6 else 0.0)
    save("album.png", album)

    draw_error_tile()
    draw_loading()


def draw_error_tile():
    """The map tile shown where a tile cannot be had: light grey with a darker cross."""
    size = 256
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            on_cross = abs(x - y) < 3 or abs(x + y - size + 1) < 3
            edge = x < 2 or y < 2 or x >= size - 2 or y >= size - 2
            v = 150 if on_cross or edge else 224
            row += bytes((v, v, v))
        rows.append(bytes(row))
    write_png(os.path.join(HERE, "errorTile.png"), size, size, rows, channels=3)


def draw_loading():
    """A 64x64 ring of eight dots, the darkest running clockwise."""
    size, dots, radius, dot_r = 64, 8, 22, 5.5
    palette = [(255, 255, 255)]
    for i in range(dots):
        t = i / (dots - 1)
        palette.append(tuple(int(round(a + (b - a) * t)) for a, b in zip((29, 85, 116), (213, 227, 238))))
    palette += [(255, 255, 255)] * (16 - len(palette))
    centres = [(32 + radius * math.sin(2 * math.pi * k / dots),
                32 - radius * math.cos(2 * math.pi * k / dots)) for k in range(dots)]
    owner = []
    for y in range(size):
        for x in range(size):
            found = -1
            for k, (cx, cy) in enumerate(centres):
                if math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= dot_r:
                    found = k
                    break
            owner.append(found)
    frames = [[0 if k < 0 else 1 + (f - k) % dots for k in owner] for f in range(dots)]
    write_gif(os.path.join(HERE, "loading.gif"), size, size, palette, frames, 8, 0)


if __name__ == "__main__":
    main()
