#!/usr/bin/env python3
"""Draws the accounts module's pictures: the 32x32 loading animation (loading32x32.gif) that
the login dialog shows while a sign-in waits for the service.

Only the Python standard library is used, so the picture can be drawn again on any machine
with python3:  python3 resources/velmauth/make_pictures.py
The result is committed beside this script; the build does not run it.
"""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def disk_coverage(px, py, cx, cy, r):
    d = math.hypot(px + 0.5 - cx, py + 0.5 - cy)
    return clamp(r - d + 0.5)


def mix(dst, src, alpha):
    return tuple(d + (s - d) * alpha for d, s in zip(dst, src))


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def lzw_compress(indices, min_code_size):
    """GIF flavour of LZW: variable code width from min_code_size + 1 up to 12 bits."""
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    bit_buffer = 0
    bit_count = 0
    code_size = min_code_size + 1
    next_code = end + 1
    table = {}

    def emit(code):
        nonlocal bit_buffer, bit_count, code_size
        bit_buffer |= code << bit_count
        bit_count += code_size
        while bit_count >= 8:
            out.append(bit_buffer & 0xff)
            bit_buffer >>= 8
            bit_count -= 8
        # The decoder widens its codes once the table it has built reaches the current width.
        if next_code >= (1 << code_size) and code_size < 12:
            code_size += 1

    emit(clear)
    prefix = indices[0]
    for k in indices[1:]:
        key = (prefix, k)
        if key in table:
            prefix = table[key]
            continue
        emit(prefix)
        if next_code < 4095:
            table[key] = next_code
            next_code += 1
        else:
            emit(clear)
            table = {}
            code_size = min_code_size + 1
            next_code = end + 1
        prefix = k
    emit(prefix)
    emit(end)
    if bit_count:
        out.append(bit_buffer & 0xff)
    return bytes(out)


def write_gif(path, width, height, palette, frames, delay_cs, transparent):
    """palette: 16 RGB tuples; frames: lists of palette indices, row by row."""
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", width, height, 0xf3, 0, 0)   # global table of 16 colours
    for colour in palette:
        data += bytes(colour)
    # Loop for ever.
    data += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    for frame in frames:
        # Disposal 2: each frame starts from the background, so transparent pixels stay clear.
        data += b"\x21\xf9\x04" + struct.pack("<BHBB", (2 << 2) | 1, delay_cs, transparent, 0)
        data += b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0)
        data += b"\x04"   # minimum code size for 16 colours
        compressed = lzw_compress(frame, 4)
        for i in range(0, len(compressed), 255):
            block = compressed[i:i + 255]
            data += bytes([len(block)]) + block
        data += b"\x00"
    data += b"\x3b"
    with open(path, "wb") as f:
        f.write(bytes(data))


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
