#!/usr/bin/env python3
"""Draws the button picture fixtures of the common widget tests: one solid colour per state, so
a test can tell from one pixel which picture a button shows.

  python3 tests/commons/data/make_pictures.py
"""

import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pictures")

# The colour of each state; the tests use the same values.
NORMAL = (200, 0, 0)
HOVER = (0, 200, 0)
PRESSED = (0, 0, 200)
CHECKED = (200, 200, 0)


def write_png(name, colour, size=24):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

    row = b"\x00" + bytes(colour) * size
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(row * size, 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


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
