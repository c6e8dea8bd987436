#!/usr/bin/env python3
"""Draws the button picture fixtures of the common widget tests: one solid colour per state, so
a test can tell from one pixel which picture a button shows.

  python3 tests/commons/data/make_pictures.py

The drawing code shared with the other picture scripts is in scripts/picturekit.py.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts"))

from picturekit import write_png as write_picture  # noqa: E402

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pictures")

# The colour of each state; the tests use the same values.
NORMAL = (200, 0, 0)
HOVER = (0, 200, 0)
PRESSED = (0, 0, 200)
CHECKED = (200, 200, 0)


def write_png(name, colour, size=24):
    """A size x size picture of one solid colour, RGB without alpha."""
    write_picture(os.path.join(HERE, name), size, size, [bytes(colour) * size] * size, channels=3)


def main():
    os.makedirs(HERE, exist_ok=True)
    # A base with a hover variant only.
    write_png("hoveronly.png", NORMAL)
    write_png("hoveronly_hover.png", HOVER)
    # A base with all four.
    write_png("full.png", NORMAL)
    write_png("full_hover.png", HOVER)
    write_png("full_pressed.png", PRESSED)
    write_png("full_checked.png", CHECKED)
    # A base without variants.
    write_png("plain.png", NORMAL)
    # Names the path rules must not trip over.
    write_png("a.b.png", NORMAL)
    write_png("a.b_hover.png", HOVER)
    write_png("nosuffix", NORMAL)
    write_png("nosuffix_hover", HOVER)
    with open(os.path.join(HERE, "notapicture.png"), "w") as f:
        f.write("this is text, not a picture\n")


if __name__ == "__main__":
    main()
