#!/usr/bin/env python3
"""Draws the main module's pictures: the splash (style/wait.png), the 128x128 loading
animation (loading.gif) and the window icon (style/main_icon.ico).

Only the Python standard library is used, so the pictures can be drawn again on any machine
with python3:  python3 resources/velmeditor/make_pictures.py
The results are committed beside this script; the build does not run it.
The drawing code shared with the other picture scripts is in scripts/picturekit.py.
"""

import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))

from picturekit import clamp, disk_coverage, hex_colour, mix, write_gif, write_png  # noqa: E402


# ---------------------------------------------------------------------------------------------
# Coverage of simple shapes at a pixel (the pixel is the unit square at x..x+1, y..y+1), which
# gives smooth edges without supersampling.

def rect_coverage(px, py, x0, y0, x1, y1):
    w = min(px + 1, x1) - max(px, x0)
    h = min(py + 1, y1) - max(py, y0)
    return clamp(w) * clamp(h)


# ---------------------------------------------------------------------------------------------
# A 5x7 pixel font with the letters of the program's name.

GLYPHS = {
    'L': ["X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"],
    'U': ["X...X", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    'M': ["X...X", "XX.XX", "X.X.X", "X.X.X", "X...X", "X...X", "X...X"],
    'E': ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"],
    'N': ["X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X", "X...X"],
    'H': ["X...X", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    'A': [".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
}


def text_cells(text, left, top, cell):
    """Rectangles (x0, y0, x1, y1) of the lit cells of the text."""
    cells = []
    for i, ch in enumerate(text):
        gx = left + i * 6 * cell
        for row, line in enumerate(GLYPHS[ch]):
            for col, mark in enumerate(line):
                if mark == 'X':
                    x0 = gx + col * cell
                    y0 = top + row * cell
                    cells.append((x0, y0, x0 + cell, y0 + cell))
    return cells


# ---------------------------------------------------------------------------------------------
# Writers.

def write_ico(path, images):
    """images: list of (size, rows of RGBA tuples, top row first)."""
    entries = []
    blobs = []
    offset = 6 + 16 * len(images)
    for size, pixels in images:
        header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        xor = bytearray()
        for row in reversed(pixels):   # bottom-up
            for r, g, b, a in row:
                xor += bytes((b, g, r, a))
        mask_row = ((size + 31) // 32) * 4
        blob = header + bytes(xor) + bytes(mask_row * size)
        entries.append(struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset))
        blobs.append(blob)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(images)) + b"".join(entries) + b"".join(blobs))


# ---------------------------------------------------------------------------------------------
# The pictures.

def draw_splash():
    width, height = 480, 300
    top_colour, bottom_colour = hex_colour("#0f2436"), hex_colour("#1d5574")
    lamp = (240.0, 104.0)
    warm = hex_colour("#ffd98a")
    hall_colour = hex_colour("#0a1a27")
    light = hex_colour("#f3c86b")
    title_colour = hex_colour("#f2f6f9")

    # Five arched openings in a dark hall front, lit from inside.
    hall_top, hall_bottom = 140.0, 214.0
    arch_w, column = 52.0, 14.0
    row_w = 5 * arch_w + 4 * column
    arch_left = (width - row_w) / 2
    arches = [arch_left + i * (arch_w + column) for i in range(5)]

    title = "LUMENHALL"
    cell = 5
    title_w = (len(title) * 6 - 1) * cell
    title_left = (width - title_w) // 2
    title_top = 232
    cells = text_cells(title, title_left, title_top, cell)

    rows = []
    for y in range(height):
        row = bytearray()
        t = y / (height - 1)
        base = mix(top_colour, bottom_colour, t)
        for x in range(width):
            c = base
            # Soft glow of the lamp over the whole sky.
            d = math.hypot(x + 0.5 - lamp[0], y + 0.5 - lamp[1])
            c = mix(c, warm, 0.55 * math.exp(-(d / 70.0) ** 2))
            c = mix(c, warm, disk_coverage(x, y, lamp[0], lamp[1], 22.0))
            # The hall front with its lit arches.
            if hall_top - 8 <= y < hall_bottom + 1:
                front = rect_coverage(x, y, arch_left - 18, hall_top, arch_left + row_w + 18, hall_bottom)
                if front > 0:
                    c = mix(c, hall_colour, 0.92 * front)
                    for ax in arches:
                        r = arch_w / 2
                        cx, cy = ax + r, hall_top + 8 + r
                        opening = rect_coverage(x, y, ax, cy, ax + arch_w, hall_bottom - 8)
                        if y + 0.5 < cy:   # the round top of the arch
                            opening = max(opening, disk_coverage(x, y, cx, cy, r))
                        if opening > 0:
                            glow = 0.35 + 0.45 * (y - (cy - r)) / (hall_bottom - (cy - r))
                            c = mix(c, light, opening * clamp(glow))
            # The name, and a thin warm line under it.
            if title_top <= y < title_top + 7 * cell:
                for x0, y0, x1, y1 in cells:
                    if x0 <= x < x1 and y0 <= y < y1:
                        c = title_colour
                        break
            underline = rect_coverage(x, y, title_left, 276, title_left + title_w, 278)
            if underline > 0:
                c = mix(c, light, 0.7 * underline)
            row += bytes(int(round(clamp(v, 0, 255))) for v in c)
        rows.append(bytes(row))
    write_png(os.path.join(HERE, "style", "wait.png"), width, height, rows, channels=3)


def draw_loading():
    size, dots, radius, dot_r = 128, 12, 44.0, 8.0
    head, tail = hex_colour("#1d5574"), hex_colour("#d5e3ee")
    palette = [(255, 255, 255)]                       # 0: transparent
    palette += [mix(head, tail, i / (dots - 1)) for i in range(dots)]
    palette += [(255, 255, 255)] * (16 - len(palette))
    palette = [tuple(int(round(v)) for v in c) for c in palette]

    centres = [(64 + radius * math.sin(2 * math.pi * k / dots),
                64 - radius * math.cos(2 * math.pi * k / dots)) for k in range(dots)]
    owner = []
    for y in range(size):
        for x in range(size):
            found = -1
            for k, (cx, cy) in enumerate(centres):
                if math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= dot_r:
                    found = k
                    break
            owner.append(found)

    frames = []
    for f in range(dots):
        # The darkest dot runs clockwise, the others fade behind it.
        frames.append([0 if k < 0 else 1 + (f - k) % dots for k in owner])
    write_gif(os.path.join(HERE, "loading.gif"), size, size, palette, frames, 8, 0)


def draw_icon(size):
    back = hex_colour("#1d5574")
    warm = hex_colour("#ffd98a")
    pixels = []
    r_corner = size * 0.2
    for y in range(size):
        row = []
        for x in range(size):
            # Rounded square: distance to the inner rectangle.
            qx = max(r_corner - (x + 0.5), 0, (x + 0.5) - (size - r_corner))
            qy = max(r_corner - (y + 0.5), 0, (y + 0.5) - (size - r_corner))
            alpha = clamp(r_corner - math.hypot(qx, qy) + 0.5)
            c = back
            c = mix(c, warm, 0.5 * math.exp(-(math.hypot(x + 0.5 - size / 2, y + 0.5 - size * 0.42) / (size * 0.3)) ** 2))
            c = mix(c, warm, disk_coverage(x, y, size / 2, size * 0.42, size * 0.2))
            c = mix(c, (10, 26, 39), rect_coverage(x, y, size * 0.18, size * 0.72, size * 0.82, size * 0.8))
            row.append(tuple(int(round(v)) for v in c) + (int(round(alpha * 255)),))
        pixels.append(row)
    return size, pixels


def main():
    os.makedirs(os.path.join(HERE, "style"), exist_ok=True)
    draw_splash()
    draw_loading()
    write_ico(os.path.join(HERE, "style", "main_icon.ico"), [draw_icon(32), draw_icon(48)])


if __name__ == "__main__":
    main()
