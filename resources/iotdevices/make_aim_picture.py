#!/usr/bin/env python3
"""Draws the 32x32 aim cursor of the rectangle selection canvas: aim.png, a thin black ring
with a cross whose arms stop short of the centre, on a white halo so that it shows over dark
and light snapshots alike. The hot spot is the centre.

Only the Python standard library is used:  python3 resources/iotdevices/make_aim_picture.py
The result is committed beside this script; the build does not run it.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))

from picturekit import mix, render, ring, strokes, union, write_png  # noqa: E402

SIZE = 32
CENTRE = SIZE / 2
GAP = 3.0
ARMS = [((CENTRE, 1.0), (CENTRE, CENTRE - GAP)), ((CENTRE, CENTRE + GAP), (CENTRE, SIZE - 1.0)),
        ((1.0, CENTRE), (CENTRE - GAP, CENTRE)), ((CENTRE + GAP, CENTRE), (SIZE - 1.0, CENTRE))]


def aim(width):
    return union(ring(CENTRE, CENTRE, 9.0, width), strokes(ARMS, width))


def main():
    halo = render(SIZE, aim(3.4), (255, 255, 255))
    ink = render(SIZE, aim(1.4), (0, 0, 0))
    rows = []
    for halo_row, ink_row in zip(halo, ink):
        row = []
        for h, i in zip(halo_row, ink_row):
            a = i[3] / 255.0
            colour = mix(h[:3], i[:3], a)
            alpha = max(h[3], i[3])
            row.append(tuple(int(round(c)) for c in colour) + (alpha,))
        rows.append(row)
    write_png(os.path.join(HERE, "aim.png"), SIZE, SIZE, rows)


if __name__ == "__main__":
    main()
