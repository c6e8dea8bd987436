#!/usr/bin/env python3
"""Draws the common library's pictures into this folder: the arrows of the split button and
the hiding box (downarrow.png, rightarrow.png), the empty icon that keeps action rows aligned
(void_icon.png), the story picture of the own-object link selector (story.png) and the search
field's buttons (search.png, clear.png), and the badges of the built-in web search engines
(web_search_yandex.png, web_search_google.png, web_search_bing.png, web_search_yahoo.png) and
of the Wikipedia and service link selectors (web_search_wiki.png, web_search_cindermoor.png),
the public documents pane's buttons with their hover variants: save a local copy
(save.png) and turn the result pages (next.png, prev.png), and the objects pane's buttons with
theirs: add and delete an object (add.png, del.png), add and delete a category
(addCatalog.png, delCatalog.png) and edit (edit.png).

Only the Python standard library is used, so the pictures can be drawn again on any machine
with python3:  python3 resources/commons/make_pictures.py
The results are committed beside this script; the build does not run it.
The drawing code shared with the other picture scripts is in scripts/picturekit.py.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))

from picturekit import clamp, hex_colour, render, segment_distance, triangle, write_png  # noqa: E402


def arrow(size, pointing_down):
    if pointing_down:
        a, b, c = (size * 0.2, size * 0.32), (size * 0.8, size * 0.32), (size * 0.5, size * 0.72)
    else:
        a, b, c = (size * 0.32, size * 0.2), (size * 0.32, size * 0.8), (size * 0.72, size * 0.5)
    return triangle(a, b, c)


def magnifier(size):
    cx, cy, r, w = size * 0.42, size * 0.42, size * 0.26, size * 0.09

    def coverage(x, y):
        ring = 1.0 if abs(math.hypot(x - cx, y - cy) - r) <= w else 0.0
        handle = 1.0 if segment_distance(x, y, (size * 0.62, size * 0.62),
                                         (size * 0.86, size * 0.86)) <= w * 1.3 else 0.0
        return max(ring, handle)
    return coverage


def cross(size):
    w = size * 0.08
    a, b = size * 0.25, size * 0.75

    def coverage(x, y):
        d = min(segment_distance(x, y, (a, a), (b, b)), segment_distance(x, y, (a, b), (b, a)))
        return 1.0 if d <= w else 0.0
    return coverage


def story(size):
    """A page with a folded corner and three lines of text."""
    left, right, top, bottom, fold = size * 0.2, size * 0.8, size * 0.1, size * 0.9, size * 0.2
    lines = [size * 0.42, size * 0.56, size * 0.7]

    def page(x, y):
        if not (left <= x <= right and top <= y <= bottom):
            return 0.0
        return 0.0 if x - (right - fold) > y - top else 1.0

    def text(x, y):
        for ly in lines:
            if abs(y - ly) <= size * 0.035 and left + size * 0.1 <= x <= right - size * 0.1:
                return 1.0
        return 0.0
    return page, text


def draw_story(size):
    page, text = story(size)
    paper = hex_colour("#f4f7fa")
    border = hex_colour("#2c5f86")
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            inner = edge = ink = 0.0
            for sy in range(4):
                for sx in range(4):
                    px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
                    inside = page(px, py)
                    shrunk = min(page(px + 1, py), page(px - 1, py), page(px, py + 1), page(px, py - 1))
                    inner += shrunk
                    edge += inside - shrunk
                    ink += text(px, py)
            inner, edge, ink = inner / 16, edge / 16, ink / 16
            alpha = clamp(inner + edge)
            if alpha == 0:
                row.append((0, 0, 0, 0))
                continue
            colour = tuple(int(round((p * (inner - ink) + b * (edge + ink)) / alpha))
                           for p, b in zip(paper, border))
            row.append(tuple(clamp(c, 0, 255) for c in colour) + (int(round(alpha * 255)),))
        rows.append(row)
    return rows


def badge(size):
    """A round badge with a light ring inside, so the engines differ by colour alone."""
    cx = cy = size / 2
    outer, ring_in, ring_out = size * 0.46, size * 0.2, size * 0.3

    def coverage(x, y):
        d = math.hypot(x - cx, y - cy)
        if d > outer:
            return 0.0
        return 0.35 if ring_in <= d <= ring_out else 1.0
    return coverage


def floppy(size):
    """A diskette: a body with a cut corner, a shutter at the top and a label below, the last
    two left open so the picture reads at button size."""
    left, right, top, bottom, cut = size * 0.14, size * 0.86, size * 0.14, size * 0.86, size * 0.16

    def coverage(x, y):
        if not (left <= x <= right and top <= y <= bottom):
            return 0.0
        if x - (right - cut) > y - top:
            return 0.0
        shutter = size * 0.32 <= x <= size * 0.64 and top + size * 0.06 <= y <= size * 0.36
        label = size * 0.26 <= x <= size * 0.74 and size * 0.52 <= y <= bottom - size * 0.06
        return 0.0 if shutter or label else 1.0
    return coverage


def page_arrow(size, forwards):
    """An arrow with a shaft, pointing to the next page or back to the previous one."""
    head = triangle((size * 0.5, size * 0.18), (size * 0.5, size * 0.82), (size * 0.88, size * 0.5))
    shaft_w = size * 0.11

    def coverage(x, y):
        if not forwards:
            x = size - x
        shaft = 1.0 if size * 0.14 <= x <= size * 0.52 and abs(y - size * 0.5) <= shaft_w else 0.0
        return max(head(x, y), shaft)
    return coverage


def plus_minus(size, plus, x0=0.0, y0=0.0, scale=1.0):
    """A plus or a minus sign, optionally shrunk into a corner."""
    w = size * 0.09 * scale
    c = size * 0.5 * scale
    half = size * 0.32 * scale

    def coverage(x, y):
        x, y = x - x0, y - y0
        bar = abs(y - c) <= w and abs(x - c) <= half
        post = plus and abs(x - c) <= w and abs(y - c) <= half
        return 1.0 if bar or post else 0.0
    return coverage


def folder_sign(size, plus):
    """A folder with a plus or minus sign at its lower right."""
    sign = plus_minus(size, plus, size * 0.42, size * 0.42, 0.58)

    def coverage(x, y):
        if sign(x, y):
            return 1.0
        # Leave a gap around the sign so that it reads on the folder.
        if x >= size * 0.46 and y >= size * 0.46:
            return 0.0
        tab = size * 0.1 <= x <= size * 0.42 and size * 0.2 <= y <= size * 0.3
        body = size * 0.1 <= x <= size * 0.86 and size * 0.28 <= y <= size * 0.78
        return 1.0 if tab or body else 0.0
    return coverage


def pencil(size):
    """A pencil lying from the lower left to the upper right."""
    w = size * 0.1

    def coverage(x, y):
        shaft = segment_distance(x, y, (size * 0.3, size * 0.7), (size * 0.8, size * 0.2)) <= w
        tip = segment_distance(x, y, (size * 0.16, size * 0.84), (size * 0.3, size * 0.7)) <= w * 0.5
        return 1.0 if shaft or tip else 0.0
    return coverage


def main():
    ink = hex_colour("#2c5f86")
    write_png(os.path.join(HERE, "downarrow.png"), 12, 12, render(12, arrow(12, True), ink))
    write_png(os.path.join(HERE, "rightarrow.png"), 12, 12, render(12, arrow(12, False), ink))
    write_png(os.path.join(HERE, "void_icon.png"), 16, 16, [[(0, 0, 0, 0)] * 16 for _ in range(16)])
    write_png(os.path.join(HERE, "story.png"), 24, 24, draw_story(24))
    for name, shape in (("search", magnifier), ("clear", cross)):
        write_png(os.path.join(HERE, name + ".png"), 16, 16, render(16, shape(16), ink))
    for name, colour in (("yandex", "#d8262b"), ("google", "#3a6fd8"), ("bing", "#138a83"),
                         ("yahoo", "#6a2bb0"), ("wiki", "#5a5a5a"), ("cindermoor", "#c2661c")):
        write_png(os.path.join(HERE, "web_search_" + name + ".png"), 16, 16,
                  render(16, badge(16), hex_colour(colour)))
    hover = hex_colour("#4a8fc4")
    for name, shape in (("save", floppy(24)), ("next", page_arrow(24, True)),
                        ("prev", page_arrow(24, False)), ("add", plus_minus(24, True)),
                        ("del", plus_minus(24, False)), ("addCatalog", folder_sign(24, True)),
                        ("delCatalog", folder_sign(24, False)), ("edit", pencil(24))):
        write_png(os.path.join(HERE, name + ".png"), 24, 24, render(24, shape, ink))
        write_png(os.path.join(HERE, name + "_hover.png"), 24, 24, render(24, shape, hover))


if __name__ == "__main__":
    main()
