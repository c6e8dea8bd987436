#!/usr/bin/env python3
"""Draws the 64x64 LED pictures of the sensor views: red_led.png (lit) and gray_led.png (dark),
a round lamp with a darker rim and a small highlight.

Only the Python standard library is used:  python3 resources/iotdevices/make_led_pictures.py
The results are committed beside this script; the build does not run it.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))

from picturekit import clamp, write_png  # noqa: E402

SIZE = 64
CENTRE = SIZE / 2
RADIUS = 29.0
RIM = 3.0


def lamp_pixel(x, y, body, rim):
    """The colour and coverage of one pixel, sampled 4 x 4."""
    totals = [0.0, 0.0, 0.0]
    coverage = 0.0
    for sy in range(4):
        for sx in range(4):
            px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
            d = math.hypot(px - CENTRE, py - CENTRE)
            if d > RADIUS:
                continue
            if d > RADIUS - RIM:
                colour = rim
            else:
                # Lighter towards the upper left, like a lamp lit from above.
                hx, hy = CENTRE - 9, CENTRE - 9
                glow = clamp(1.0 - math.hypot(px - hx, py - hy) / 14.0)
                colour = tuple(c + (255 - c) * glow * 0.8 for c in body)
            for i in range(3):
                totals[i] += colour[i]
            coverage += 1
    if coverage == 0:
        return (0, 0, 0, 0)
    return tuple(int(round(t / coverage)) for t in totals) + (int(round(coverage / 16 * 255)),)


def lamp(body, rim):
    return [[lamp_pixel(x, y, body, rim) for x in range(SIZE)] for y in range(SIZE)]


PICTURES = {
    "red_led": ((220, 30, 30), (120, 10, 10)),
    "gray_led": ((150, 150, 150), (80, 80, 80)),
}


def main():
    for name, (body, rim) in PICTURES.items():
        write_png(os.path.join(HERE, name + ".png"), SIZE, SIZE, lamp(body, rim))


if __name__ == "__main__":
    main()
