#!/usr/bin/env python3
"""Draws the FTP upload plugin's icon into this folder (ftpuploadpluginicon.png): a server box
with an arrow rising into it, the action that uploads a local file to a stored FTP server.

Only the Python standard library is used, so the picture can be drawn again on any machine
with python3:  python3 resources/ftpupload/make_pictures.py
The result is committed beside this script; the build does not run it.
The drawing code shared with the other picture scripts is in scripts/picturekit.py.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))

from picturekit import render, segment_distance, triangle, write_png  # noqa: E402

SIZE = 32


def main():
    blue = (44, 104, 176)
    head = triangle((16, 3), (8, 12), (24, 12))
    shaft = [((16, 11), (16, 21))]
    # The server: a flat box with two slots, below the arrow.
    box = [((5, 22), (27, 22)), ((27, 22), (27, 29)), ((27, 29), (5, 29)), ((5, 29), (5, 22))]
    slots = [((9, 25.5), (15, 25.5))]

    def coverage(x, y):
        if head(x, y):
            return 1.0
        if any(segment_distance(x, y, a, b) <= 2.0 for a, b in shaft):
            return 1.0
        if any(segment_distance(x, y, a, b) <= 1.1 for a, b in box + slots):
            return 1.0
        return 0.0
    write_png(os.path.join(HERE, "ftpuploadpluginicon.png"), SIZE, SIZE,
              render(SIZE, coverage, blue))


if __name__ == "__main__":
    main()
