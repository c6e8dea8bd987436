#!/usr/bin/env python3
"""Draws the rich-text editor's default toolbar pictures into this folder: the undo, redo,
save, image, link, close, edit and view buttons, the bold, italic and underline marks, the
special styles menu and the four alignment marks, and the editor window's photo album icon,
map error tile (errorTile.png) and busy animation (loading.gif). The editor's resources name
them under ":/editor/". Also the pictures of every other toolbar button (colours, font, lists,
table, QR code, maps, frames, players, HTML, tools), of the semantic blocks and of the story
editor's side panels, so that every button of the editor shows a picture, and the local file
link selector's sheet (file.png).

Only the Python standard library is used, so the pictures can be drawn again on any machine
with python3:  python3 resources/editor/icons/make_pictures.py
The results are committed beside this script; the build does not run it.
The drawing code shared with the other picture scripts is in scripts/picturekit.py.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "scripts"))

from picturekit import (arc, box, disk, minus, render, ring, strokes, triangle,  # noqa: E402
                        union, write_loading_gif, write_png)

SIZE = 24
INK = (60, 72, 90)
ACCENT = (52, 110, 180)












def save(name, shape, colour=INK):
    write_png(os.path.join(HERE, name), SIZE, SIZE, render(SIZE, shape, colour))


def lines(widths, align):
    """Four text lines of the given lengths placed left, right, centred or across."""
    segments = []
    for row, length in enumerate(widths):
        y = 5 + row * 4.7
        if align == "left":
            x0 = 3
        elif align == "right":
            x0 = 21 - length
        else:
            x0 = 12 - length / 2
        segments.append(((x0, y), (x0 + length, y)))
    return strokes(segments, 2.2)


def main():
    # History: a curved arrow to the left (undo) and its mirror (redo).
    undo = union(strokes(arc(12, 13, 7, 200, 380), 2.4),
                 strokes([((4.5, 10), (5.2, 4.5)), ((4.5, 10), (10, 9.5))], 2.4))
    save("undo.png", undo)
    save("redo.png", lambda x, y: undo(SIZE - x, y))

    # A floppy disk with its label and shutter.
    disk = minus(box(3, 3, 21, 21), union(box(7, 3.5, 16, 9), box(6.5, 13, 17.5, 20.5)))
    save("save.png", union(disk, box(12.5, 4.5, 14.5, 8)))

    # A picture: a frame with a hill and a sun.
    picture_frame = minus(box(2, 4, 22, 20), box(4, 6, 20, 18))
    hill = lambda x, y: 1.0 if 6 <= x <= 18 and y >= 17 - 6 * (1 - abs(x - 12) / 6) and y <= 18 else 0.0
    sun = lambda x, y: 1.0 if math.hypot(x - 16.5, y - 9.5) <= 1.8 else 0.0
    save("insert-image.png", union(picture_frame, hill, sun))
    # A new picture: the frame with a plus in its corner.
    plus = strokes([((18, 14), (18, 22)), ((14, 18), (22, 18))], 2.4)
    small_frame = minus(box(2, 3, 17, 15), box(4, 5, 15, 13))
    save("create_image.png", union(small_frame, plus), ACCENT)

    # A link: two chain rings.
    ring_a = strokes(arc(8.5, 15.5, 4.2, 0, 360, 24), 2.2)
    ring_b = strokes(arc(15.5, 8.5, 4.2, 0, 360, 24), 2.2)
    save("url.png", union(ring_a, ring_b, strokes([((9.5, 14.5), (14.5, 9.5))], 2.2)), ACCENT)

    # Close: a cross.
    save("window-close.png", strokes([((6, 6), (18, 18)), ((18, 6), (6, 18))], 2.6))

    # Special styles: three stacked blocks with a marker.
    blocks = union(box(3, 4, 21, 7), box(7, 10.5, 21, 13.5), box(3, 17, 21, 20))
    save("specialStylesMenu.png", union(blocks, box(3, 10.5, 5, 13.5)), ACCENT)

    # Edit: a pencil. View: an eye.
    pencil = union(strokes([((19, 5), (8, 16))], 5.0), strokes([((8, 16), (4.5, 19.5))], 2.0))
    save("edit.png", pencil, ACCENT)
    eye_outline = union(strokes(arc(12, 20, 11, 220, 320, 16), 2.0),
                        strokes(arc(12, 4, 11, 40, 140, 16), 2.0))
    pupil = lambda x, y: 1.0 if math.hypot(x - 12, y - 12) <= 3.2 else 0.0
    save("view.png", union(eye_outline, pupil), ACCENT)

    # Text styles drawn as strokes: B, I and U.
    bold = union(strokes([((7, 4), (7, 20))], 3.2),
                 strokes(arc(11, 8, 4, -90, 90) + [((7, 4), (11, 4)), ((7, 12), (11.5, 12))], 3.0),
                 strokes(arc(11.5, 16, 4, -90, 90) + [((7, 20), (11.5, 20))], 3.0))
    save("bold.png", bold)
    save("italic.png", strokes([((13.5, 4), (10.5, 20)), ((10, 4), (17, 4)), ((7, 20), (14, 20))], 2.0))
    underline = union(strokes([((7, 3), (7, 13))] + arc(12, 13, 5, 180, 0, 12)[::-1]
                              + [((17, 3), (17, 13))], 2.2),
                      box(5, 20, 19, 21.6))
    save("underline.png", underline)

    # Alignment: four lines of text set four ways.
    save("alignleft.png", lines([18, 12, 16, 10], "left"))
    save("alignright.png", lines([18, 12, 16, 10], "right"))
    save("aligncenter.png", lines([18, 12, 16, 10], "center"))
    save("alignjustify.png", lines([18, 18, 18, 18], "left"))

    # A photo album: a framed picture with a hill and a sun.
    album = union(minus(box(3, 5, 21, 19), box(4.8, 6.8, 19.2, 17.2)),
                  strokes([((5, 17), (10, 11)), ((10, 11), (14, 15)), ((13, 14), (16, 12)),
                           ((16, 12), (19, 16))], 1.8),
                  lambda x, y: 1.0 if math.hypot(x - 15.5, y - 9.5) <= 1.6 else 0.0)
    save("album.png", album)

    draw_toolbar_pictures()
    draw_block_pictures()
    draw_error_tile()
    draw_loading()






def text_lines(x0, x1, ys, width=1.8):
    return strokes([((x0, y), (x1, y)) for y in ys], width)


def letter_a(dx=0.0, dy=0.0, scale=1.0):
    """A capital A over most of the square."""
    p = lambda x, y: (dx + x * scale, dy + y * scale)
    return strokes([(p(5, 18), p(12, 3)), (p(12, 3), p(19, 18)), (p(8, 12.5), p(16, 12.5))], 2.4)


def letter_h(digit_segments):
    h = strokes([((3, 5), (3, 19)), ((11, 5), (11, 19)), ((3, 12), (11, 12))], 2.4)
    return union(h, strokes(digit_segments, 2.2))


def draw_toolbar_pictures():
    """The pictures of the toolbar buttons that have no letter of their own."""
    save("text_color.png", union(letter_a(0, -1), box(3, 19.5, 21, 22.5)), (200, 40, 40))
    save("bg_color.png", union(minus(box(2, 2, 22, 22), box(4, 4, 20, 20)), letter_a(1.2, 1.2, 0.9)), ACCENT)
    save("font.png", union(letter_a(-1.5, 0), strokes([((15, 20), (19, 9)), ((19, 9), (23, 20)),
                                                          ((16.5, 16), (21.5, 16))], 1.6)))
    qr = union(minus(box(2, 2, 10, 10), box(4, 4, 8, 8)), minus(box(14, 2, 22, 10), box(16, 4, 20, 8)),
               minus(box(2, 14, 10, 22), box(4, 16, 8, 20)), box(5, 5, 7, 7), box(17, 5, 19, 7),
               box(5, 17, 7, 19), box(14, 14, 16, 16), box(18, 14, 22, 16), box(14, 18, 16, 22),
               box(18, 19, 21, 22))
    save("qrcode.png", qr)
    table = union(minus(box(2, 4, 22, 20), box(3.6, 5.6, 20.4, 18.4)),
                  box(2, 9, 22, 10.4), box(2, 14, 22, 15.4), box(8.5, 4, 9.9, 20), box(14.5, 4, 15.9, 20))
    save("table.png", table)
    save("unordered_list.png", union(disk(4.5, 6, 2), disk(4.5, 12, 2), disk(4.5, 18, 2),
                                     text_lines(9, 21, [6, 12, 18], 2.2)))
    one = strokes([((3, 4.5), (4.5, 3.5)), ((4.5, 3.5), (4.5, 8.5))], 1.4)
    two = strokes([((3, 10.5), (5.5, 10.5)), ((5.5, 10.5), (5.5, 12.5)), ((5.5, 12.5), (3, 14)),
                   ((3, 14), (5.8, 14))], 1.3)
    three = strokes([((3, 16.5), (5.8, 16.5)), ((5.8, 16.5), (4, 18.3)), ((4, 18.3), (5.8, 19.5)),
                     ((5.8, 19.5), (3, 20.5))], 1.3)
    save("ordered_list.png", union(one, two, three, text_lines(9, 21, [6, 12, 18], 2.2)))
    # Inserting: a folded map, a frame, a film strip, a speaker, code brackets.
    save("add_map.png", union(strokes([((2, 6), (8, 3)), ((8, 3), (16, 6)), ((16, 6), (22, 3)),
                                       ((22, 3), (22, 18)), ((22, 18), (16, 21)), ((16, 21), (8, 18)),
                                       ((8, 18), (2, 21)), ((2, 21), (2, 6)), ((8, 3), (8, 18)),
                                       ((16, 6), (16, 21))], 1.6)), ACCENT)
    save("iframe.png", union(minus(box(2, 3, 22, 21), box(3.6, 7, 20.4, 19.4)), box(14, 8.6, 18.8, 17.8)))
    film = union(minus(box(2, 5, 22, 19), box(5, 7, 19, 17)), triangle((9.5, 8.5), (9.5, 15.5), (15.5, 12)))
    save("video.png", film)
    speaker = union(triangle((3, 12), (11, 5), (11, 19)), box(3, 9, 7, 15),
                    strokes(arc(12, 12, 5, -45, 45, 8), 1.8), strokes(arc(12, 12, 8.5, -50, 50, 10), 1.8))
    save("audio.png", speaker)
    brackets = strokes([((8, 5), (3, 12)), ((3, 12), (8, 19)), ((16, 5), (21, 12)), ((21, 12), (16, 19)),
                        ((13.5, 4), (10.5, 20))], 2.0)
    save("raw_html.png", brackets)
    save("insert_raw_html.png", union(strokes([((7, 5), (2.5, 11)), ((2.5, 11), (7, 17)),
                                                ((13, 5), (17.5, 11)), ((17.5, 11), (13, 17))], 1.9),
                                       strokes([((19, 14), (19, 22)), ((15, 18), (23, 18))], 2.2)), ACCENT)
    # Styling: a rubber over a line, a struck S.
    rubber = union(strokes([((7, 16), (16, 5))], 5.5), box(3, 19.5, 21, 21))
    save("style_plain_text.png", rubber, ACCENT)
    s_letter = strokes(arc(12, 8, 4.5, 10, 270, 12) + arc(12, 16, 4.5, 90, -180, 12), 2.2)
    save("strike.png", union(s_letter, box(3, 11.2, 21, 12.8)))
    save("delimiter.png", union(box(2, 11, 22, 13), text_lines(5, 19, [5, 19], 1.4)))
    # Tools and navigation: a wrench, a list of headings.
    wrench = union(strokes([((6, 18), (14, 10))], 3.4), ring(16, 8, 4.2, 2.4))
    save("views_edit.png", wrench, ACCENT)
    save("views_navigation.png", union(text_lines(3, 21, [5], 2.2), text_lines(7, 21, [10, 15], 1.8),
                                       text_lines(3, 21, [20], 2.2)), ACCENT)
    # Comments: a speech bubble, filled when the document has some.
    bubble = union(minus(box(2, 3, 22, 16), box(4, 5, 20, 14)), triangle((6, 15), (12, 15), (6, 21)))
    save("comments.png", bubble)
    save("comments_highlighted.png", union(bubble, box(5.5, 6.5, 18.5, 12.5)), ACCENT)
    save("comment_close.png", strokes([((7, 7), (17, 17)), ((17, 7), (7, 17))], 2.2))
    save("bookmark.png", minus(box(6, 2, 18, 22), triangle((6.5, 22.5), (17.5, 22.5), (12, 15.5))), ACCENT)


def draw_block_pictures():
    """The pictures of the semantic blocks and the story editor's side panels."""
    save("style_h1.png", letter_h([((16, 7), (18.5, 5)), ((18.5, 5), (18.5, 19))]))
    save("style_h2.png", letter_h(arc(18, 8.5, 3, 200, 360, 8) + [((21, 8.5), (15, 19)), ((15, 19), (21.5, 19))]))
    save("style_h3.png", letter_h(arc(18, 8.5, 3, 200, 450, 10) + arc(18, 15.5, 3.5, -90, 160, 10)))
    save("style_comment.png", union(minus(box(2, 3, 22, 16), box(4, 5, 20, 14)),
                                    triangle((6, 15), (12, 15), (6, 21)), text_lines(7, 17, [8, 11], 1.4)), ACCENT)
    save("style_important.png", union(box(10.5, 3, 13.5, 15), disk(12, 19.5, 2)), (200, 60, 40))
    quote = union(disk(7, 9, 3), strokes([((9.5, 10), (6, 17))], 2.2),
                  disk(16, 9, 3), strokes([((18.5, 10), (15, 17))], 2.2))
    save("style_quote.png", quote, ACCENT)
    save("style_hidden.png", union(minus(box(2, 3, 22, 21), box(3.6, 4.6, 20.4, 19.4)),
                                   triangle((6, 8), (12, 8), (9, 12)), text_lines(14, 19, [10], 1.6),
                                   text_lines(6, 19, [15], 1.6)))
    bulb = union(ring(12, 9, 6, 2.0), box(9, 15, 15, 17), box(10, 18.5, 14, 20.5))
    save("style_idea.png", bulb, (210, 150, 20))
    person = union(ring(12, 7.5, 4, 2.0), strokes(arc(12, 21, 8, 190, 350, 12), 2.0))
    save("style_user.png", person, ACCENT)
    # The story editor's panels: properties, quotes, files (with a mark when there are some).
    save("properties.png", union(text_lines(8, 21, [6, 12, 18], 2.0), box(2.5, 4.5, 5.5, 7.5),
                                 box(2.5, 10.5, 5.5, 13.5), box(2.5, 16.5, 5.5, 19.5)))
    save("doc_fragments.png", union(quote, text_lines(3, 21, [21], 1.6)))
    sheet = union(minus(box(4, 2, 20, 22), box(5.6, 3.6, 18.4, 20.4)), text_lines(8, 16, [8, 12, 16], 1.4))
    save("files.png", sheet)
    # The local file link selector: one sheet with a folded corner.
    save("file.png", union(minus(box(5, 2, 19, 22), box(6.6, 3.6, 17.4, 20.4)),
                           strokes([((14, 2.5), (18.5, 7))], 1.6)))
    save("files_highlighted.png", union(sheet, disk(18, 18, 4.5)), ACCENT)


def draw_error_tile():
    """The map tile shown where a tile cannot be had: light grey with a darker cross."""
    size = 256
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            on_cross = abs(x - y) < 3 or abs(x + y - size + 1) < 3
            edge = x < 2 or y < 2 or x >= size - 2 or y >= size - 2
            v = 150 if on_cross or edge else 224
            row += bytes((v, v, v))
        rows.append(bytes(row))
    write_png(os.path.join(HERE, "errorTile.png"), size, size, rows, channels=3)


def draw_loading():
    """A 64x64 ring of eight dots, the darkest running clockwise."""
    write_loading_gif(os.path.join(HERE, "loading.gif"), 64, 22, 5.5)


if __name__ == "__main__":
    main()
