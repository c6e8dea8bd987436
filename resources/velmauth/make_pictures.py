#!/usr/bin/env python3
"""Draws the accounts module's pictures: the 32x32 loading animation (loading32x32.gif) that
the login dialog shows while a sign-in waits for the service.

Only the Python standard library is used, so the picture can be drawn again on any machine
with python3:  python3 resources/velmauth/make_pictures.py
The result is committed beside this script; the build does not run it.
The drawing code shared with the other picture scripts is in scripts/picturekit.py.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))

from picturekit import disk_coverage, hex_colour, mix, write_gif  # noqa: E402


def draw_loading():
    # Eight dots on a ring, the darkest running clockwise with the others fading behind it,
    # in the colours of the main loading animation so the two read as one family.
    size, dots, radius, dot_r = 32, 8, 11.0, 3.2
    head, tail = hex_colour("#1d5574"), hex_colour("#d5e3ee")
    palette = [(255, 255, 255)]                       # 0: transparent
    for i in range(dots):
        palette.append(mix(head, tail, i / (dots - 1)))
    palette += [(255, 255, 255)] * (16 - len(palette))

    centres = [(16 + radius * math.sin(2 * math.pi * k / dots),
                16 - radius * math.cos(2 * math.pi * k / dots)) for k in range(dots)]
    # Each pixel belongs to the dot that covers most of it; edges are cut at half coverage,
    # since a GIF pixel is either drawn or transparent.
    owner = []
    for y in range(size):
        for x in range(size):
            best, best_cover = -1, 0.5
            for k, (cx, cy) in enumerate(centres):
                cover = disk_coverage(x, y, cx, cy, dot_r)
                if cover >= best_cover:
                    best, best_cover = k, cover
            owner.append(best)

    frames = []
    for f in range(dots):
        frames.append([0 if k < 0 else 1 + (f - k) % dots for k in owner])
    palette = [tuple(int(round(v)) for v in c) for c in palette]
    write_gif(os.path.join(HERE, "loading32x32.gif"), size, size, palette, frames, 10, 0)


def main():
    draw_loading()


if __name__ == "__main__":
    main()
