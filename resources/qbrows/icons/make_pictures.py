#!/usr/bin/env python3
"""Draws the browser's panel pictures into this folder: go, back, forward, stop, close, new tab
(add), bookmarks, add bookmark, settings, downloads, edit, popup, files, zoom in and zoom out,
the FTP page's log-in settings (ftp_settings),
each with its "_hover", "_pressed" and "_checked" variants, and the loading animation
(loading.gif). The browser's resources name them under ":/qbrows/".

Only the Python standard library is used, so the pictures can be drawn again on any machine
with python3:  python3 resources/qbrows/icons/make_pictures.py
The results are committed beside this script; the build does not run it.
The drawing code shared with the other picture scripts is in scripts/picturekit.py.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "scripts"))

from picturekit import arc, box, disk, minus, render, strokes, union, write_loading_gif, write_png  # noqa: E402

SIZE = 24
# One ink per state: normal, under the mouse, pressed, checked.
STATES = {
    "": (60, 72, 90),
    "_hover": (52, 110, 180),
    "_pressed": (24, 60, 120),
    "_checked": (200, 120, 30),
}














def save(name, shape):
    for suffix, ink in STATES.items():
        write_png(os.path.join(HERE, name + suffix + ".png"), SIZE, SIZE, render(SIZE, shape, ink))


def magnifier(with_plus):
    lens = strokes(arc(10, 10, 6, 0, 360, 24), 2.2)
    handle = strokes([((14.5, 14.5), (20.5, 20.5))], 3)
    bar = [((7, 10), (13, 10))]
    if with_plus:
        bar.append(((10, 7), (10, 13)))
    return union(lens, handle, strokes(bar, 1.8))


def star(cx, cy, outer, inner):
    points = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = math.radians(-90 + 36 * k)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))

    def inside(x, y):
        # Even-odd rule over the star's outline.
        hit = False
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return 1.0 if hit else 0.0
    return inside


def main():
    arrow = [((4, 12), (20, 12)), ((4, 12), (10, 6)), ((4, 12), (10, 18))]
    save("back", strokes(arrow, 2.6))
    save("forward", strokes([((SIZE - a[0], a[1]), (SIZE - b[0], b[1])) for a, b in arrow], 2.6))
    save("go", union(strokes(arc(12, 12, 7, -60, 240, 16), 2.4),
                     strokes([((15.5, 6), (19.5, 6)), ((19.5, 6), (19.5, 2))], 2.4)))
    save("stop", strokes([((6, 6), (18, 18)), ((18, 6), (6, 18))], 3))
    save("close", strokes([((7, 7), (17, 17)), ((17, 7), (7, 17))], 2.2))
    save("add", strokes([((12, 4), (12, 20)), ((4, 12), (20, 12))], 3))
    save("bookmarks", union(box(6, 3, 18, 15),
                            lambda x, y: 1.0 if 15 <= y <= 21 and abs(x - 12) >= (y - 15) and 6 <= x <= 18 else 0.0))
    save("addbookmark", union(star(11, 12, 9, 4), strokes([((19, 15), (19, 22)), ((15.5, 18.5), (22.5, 18.5))], 2)))
    teeth = union(*[strokes([((12 + 6 * math.cos(math.radians(a)), 12 + 6 * math.sin(math.radians(a))),
                              (12 + 10 * math.cos(math.radians(a)), 12 + 10 * math.sin(math.radians(a))))], 3.2)
                    for a in range(0, 360, 45)])
    save("settings", minus(union(disk(12, 12, 7), teeth), disk(12, 12, 3)))
    save("downloads", strokes([((12, 3), (12, 15)), ((12, 15), (7, 10)), ((12, 15), (17, 10)),
                               ((4, 20), (20, 20))], 2.6))
    save("edit", strokes([((5, 19), (17, 7)), ((17, 7), (19, 9)), ((19, 9), (7, 21)),
                          ((5, 19), (4.5, 21.5))], 2.2))
    save("popup", strokes([((6, 9), (12, 15)), ((12, 15), (18, 9))], 2.8))
    save("file", union(strokes([((6, 3), (14, 3)), ((14, 3), (19, 8)), ((19, 8), (19, 21)),
                                ((19, 21), (6, 21)), ((6, 21), (6, 3))], 1.8),
                       strokes([((9, 12), (16, 12)), ((9, 16), (16, 16))], 1.6)))
    save("zoomin", magnifier(True))
    save("zoomout", magnifier(False))
    # The FTP page's log-in settings: a server box with a small gear.
    cogs = union(*[strokes([((16 + 3 * math.cos(math.radians(a)), 16 + 3 * math.sin(math.radians(a))),
                             (16 + 5.5 * math.cos(math.radians(a)), 16 + 5.5 * math.sin(math.radians(a))))], 2.2)
                   for a in range(0, 360, 60)])
    save("ftp_settings", union(strokes([((3, 4), (15, 4)), ((15, 4), (15, 11)), ((15, 11), (3, 11)),
                                        ((3, 11), (3, 4)), ((5, 7.5), (9, 7.5))], 1.6),
                               minus(union(disk(16, 16, 4), cogs), disk(16, 16, 1.6))))
    draw_loading()


def draw_loading():
    """A 32x32 ring of eight dots, the darkest running clockwise."""
    write_loading_gif(os.path.join(HERE, "loading.gif"), 32, 11, 3)


if __name__ == "__main__":
    main()
