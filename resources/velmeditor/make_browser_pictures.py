#!/usr/bin/env python3
"""Draws the main window's browser pictures into style/qbrows/: the panel buttons of its web
and file browsers (reload, back, forward, stop, close, add, fav, add_fav, settings, home,
downloads, edit, show_hide_history), each with its "_hover", "_pressed" and "_checked"
variants, the loading animation, and the four service actions of the web browser's panel
(cm_savelink, cindermoor, show_detached, show_in_system_browser).

Only the Python standard library is used:  python3 resources/velmeditor/make_browser_pictures.py
The results are committed beside this script; the build does not run it.
The drawing code shared with the other picture scripts is in scripts/picturekit.py.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))

from picturekit import arc, box, disk, minus, render, ring, strokes, union, write_loading_gif, write_png  # noqa: E402

OUT = os.path.join(HERE, "style", "qbrows")
SIZE = 16
# The window's inks: normal, under the mouse, pressed, checked.
STATES = {
    "": (70, 80, 96),
    "_hover": (30, 120, 200),
    "_pressed": (20, 70, 140),
    "_checked": (210, 130, 40),
}


def save(name, shape, states=True):
    for suffix, ink in STATES.items():
        if suffix and not states:
            continue
        write_png(os.path.join(OUT, name + suffix + ".png"), SIZE, SIZE, render(SIZE, shape, ink))


def star(cx, cy, outer, inner):
    points = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = math.radians(-90 + 36 * k)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))

    def inside(x, y):
        hit = False
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return 1.0 if hit else 0.0
    return inside


def main():
    os.makedirs(OUT, exist_ok=True)
    arrow = [((3, 8), (13, 8)), ((3, 8), (7, 4)), ((3, 8), (7, 12))]
    save("back", strokes(arrow, 1.8))
    save("forward", strokes([((SIZE - a[0], a[1]), (SIZE - b[0], b[1])) for a, b in arrow], 1.8))
    save("reload", union(strokes(arc(8, 8, 5, -60, 240, 14), 1.7),
                         strokes([((10.5, 3.5), (13.5, 3.5)), ((13.5, 3.5), (13.5, 0.5))], 1.7)))
    save("stop", strokes([((4, 4), (12, 12)), ((12, 4), (4, 12))], 2))
    save("close", strokes([((5, 5), (11, 11)), ((11, 5), (5, 11))], 1.6))
    save("add", strokes([((8, 3), (8, 13)), ((3, 8), (13, 8))], 2))
    save("fav", star(8, 8.5, 7, 3))
    save("add_fav", union(star(7, 8, 6, 2.6), strokes([((13, 10), (13, 15)), ((10.5, 12.5), (15.5, 12.5))], 1.4)))
    teeth = union(*[strokes([((8 + 4 * math.cos(math.radians(a)), 8 + 4 * math.sin(math.radians(a))),
                              (8 + 7 * math.cos(math.radians(a)), 8 + 7 * math.sin(math.radians(a))))], 2.2)
                    for a in range(0, 360, 45)])
    save("settings", minus(union(disk(8, 8, 5), teeth), disk(8, 8, 2)))
    save("home", union(strokes([((2, 8), (8, 2)), ((8, 2), (14, 8))], 1.8), box(4, 8, 12, 14)))
    save("downloads", strokes([((8, 2), (8, 10)), ((8, 10), (5, 7)), ((8, 10), (11, 7)),
                               ((3, 14), (13, 14))], 1.8))
    save("edit", strokes([((3, 13), (11, 5)), ((11, 5), (13, 7)), ((13, 7), (5, 15))], 1.6))
    save("show_hide_history", strokes([((4, 6), (8, 10)), ((8, 10), (12, 6))], 2))
    # The service actions: a link being kept, the service's own mark, a window lifted off the
    # page, and a window handed to the system.
    save("cm_savelink", union(ring(6, 9, 3, 1.4), ring(10, 7, 3, 1.4),
                              strokes([((12, 11), (12, 15)), ((10, 13), (14, 13))], 1.4)), states=False)
    save("cindermoor", union(ring(8, 8, 6, 1.6), disk(8, 8, 2.5)), states=False)
    save("show_detached", union(strokes([((2, 5), (10, 5)), ((10, 5), (10, 14)), ((10, 14), (2, 14)),
                                         ((2, 14), (2, 5))], 1.3),
                                strokes([((7, 9), (14, 2)), ((10, 2), (14, 2)), ((14, 2), (14, 6))], 1.5)),
         states=False)
    save("show_in_system_browser", union(ring(8, 8, 6, 1.3),
                                         strokes([((2, 8), (14, 8)), ((8, 2), (8, 14))], 1.0),
                                         ring(8, 8, 3, 1.0)), states=False)
    write_loading_gif(os.path.join(OUT, "loading.gif"), 16, 6, 1.6)


if __name__ == "__main__":
    main()
