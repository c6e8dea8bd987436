#!/usr/bin/env python3
"""Draws the notes module's pictures into this folder: the delete, sync and expand buttons of
a note's box (delete.png, sync.png, expand.png) and the two sync-state lamps (red_led.png,
green_led.png). The loading animation is the main module's, taken in by notes.qrc.

Only the Python standard library is used, so the pictures can be drawn again on any machine
with python3:  python3 resources/notes/make_pictures.py
The results are committed beside this script; the build does not run it.
The drawing code shared with the other picture scripts is in scripts/picturekit.py.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))

from picturekit import render, segment_distance, write_png  # noqa: E402

SIZE = 24


def strokes(segments, width):
    def coverage(x, y):
        return 1.0 if any(segment_distance(x, y, a, b) <= width / 2 for a, b in segments) else 0.0
    return coverage


def arc(cx, cy, r, start, end, steps=24):
    points = [(cx + r * math.cos(start + (end - start) * i / steps),
               cy + r * math.sin(start + (end - start) * i / steps)) for i in range(steps + 1)]
    return list(zip(points, points[1:]))


def main():
    red, blue, green = (196, 64, 56), (52, 110, 180), (58, 150, 72)
    cross = strokes([((6, 6), (18, 18)), ((18, 6), (6, 18))], 3.0)
    # Two half circles with an arrow head each: the round trip to the service.
    sync = strokes(arc(12, 12, 7, math.pi * 1.1, math.pi * 1.9) + arc(12, 12, 7, math.pi * 0.1, math.pi * 0.9)
                   + [((17.5, 5.5), (19.5, 9.5)), ((19.5, 9.5), (15.2, 9.8)),
                      ((6.5, 18.5), (4.5, 14.5)), ((4.5, 14.5), (8.8, 14.2))], 2.2)
    # Four corners pointing outwards: open the note in full.
    expand = strokes([((4, 4), (10, 4)), ((4, 4), (4, 10)), ((20, 4), (14, 4)), ((20, 4), (20, 10)),
                      ((4, 20), (10, 20)), ((4, 20), (4, 14)), ((20, 20), (14, 20)),
                      ((20, 20), (20, 14))], 2.5)
    write_png(os.path.join(HERE, "delete.png"), SIZE, SIZE, render(SIZE, cross, red))
    write_png(os.path.join(HERE, "sync.png"), SIZE, SIZE, render(SIZE, sync, blue))
    write_png(os.path.join(HERE, "expand.png"), SIZE, SIZE, render(SIZE, expand, blue))
    lamp = 16

    def disk(x, y):
        return 1.0 if math.hypot(x - lamp / 2, y - lamp / 2) <= lamp / 2 - 1.5 else 0.0
    write_png(os.path.join(HERE, "red_led.png"), lamp, lamp, render(lamp, disk, red))
    write_png(os.path.join(HERE, "green_led.png"), lamp, lamp, render(lamp, disk, green))


if __name__ == "__main__":
    main()
