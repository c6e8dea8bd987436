"""The drawing kit shared by the scripts that draw the committed pictures (make_pictures.py
and its kin beside the resources and the test data): PNG and GIF writers, coverage helpers
and colour helpers.

Only the Python standard library is used. The scripts find this module by adding the scripts/
folder, taken relative to their own path, to sys.path.
"""

import math
import struct
import zlib


# ---------------------------------------------------------------------------------------------
# Numbers and colours.

def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def hex_colour(text):
    """"#rrggbb" -> (r, g, b)."""
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def mix(dst, src, alpha):
    return tuple(d + (s - d) * alpha for d, s in zip(dst, src))


# ---------------------------------------------------------------------------------------------
# Shapes. Coverage functions take a point (x, y) and give 1 inside and 0 outside; render()
# samples them 4 x 4 per pixel for smooth edges.

def disk_coverage(px, py, cx, cy, r):
    """Coverage of the pixel at px..px+1, py..py+1 by a disk, without supersampling."""
    d = math.hypot(px + 0.5 - cx, py + 0.5 - cy)
    return clamp(r - d + 0.5)


def segment_distance(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def triangle(a, b, c):
    def side(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])

    def inside(x, y):
        p = (x, y)
        d1, d2, d3 = side(p, a, b), side(p, b, c), side(p, c, a)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return 0.0 if (neg and pos) else 1.0
    return inside


def strokes(segments, width):
    """Coverage of line segments ((x0, y0), (x1, y1)) of the given width."""
    def coverage(x, y):
        return 1.0 if any(segment_distance(x, y, a, b) <= width / 2 for a, b in segments) else 0.0
    return coverage


def arc(cx, cy, r, start, end, steps=12):
    """Segments along a circle from angle start to end (degrees, y pointing down)."""
    points = [(cx + r * math.cos(math.radians(start + (end - start) * i / steps)),
               cy + r * math.sin(math.radians(start + (end - start) * i / steps)))
              for i in range(steps + 1)]
    return list(zip(points, points[1:]))


def disk(cx, cy, r):
    return lambda x, y: 1.0 if math.hypot(x - cx, y - cy) <= r else 0.0


def ring(cx, cy, r, width):
    return lambda x, y: 1.0 if abs(math.hypot(x - cx, y - cy) - r) <= width / 2 else 0.0


def box(x0, y0, x1, y1):
    return lambda x, y: 1.0 if x0 <= x <= x1 and y0 <= y <= y1 else 0.0


def union(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) * (1.0 - b(x, y))


def render(size, coverage, colour):
    """A size x size picture of one colour: rows of RGBA tuples whose alpha is the coverage,
    sampled 4 x 4 per pixel."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            total = 0.0
            for sy in range(4):
                for sx in range(4):
                    total += coverage(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4)
            alpha = clamp(total / 16)
            row.append(colour + (int(round(alpha * 255)),))
        rows.append(row)
    return rows


# ---------------------------------------------------------------------------------------------
# Writers.

def write_png(path, width, height, rows, channels=4):
    """rows: top row first; each row is either bytes of packed pixels or a sequence of pixel
    tuples. channels: 4 for RGBA, 3 for RGB."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

    colour_type = {3: 2, 4: 6}[channels]
    raw = b"".join(b"\x00" + (bytes(row) if isinstance(row, (bytes, bytearray))
                              else b"".join(bytes(p) for p in row)) for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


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


def write_loading_gif(path, size, radius, dot_r):
    """A busy animation: a ring of eight dots on white, the darkest running clockwise."""
    dots = 8
    palette = [(255, 255, 255)]
    for i in range(dots):
        t = i / (dots - 1)
        palette.append(tuple(int(round(a + (b - a) * t)) for a, b in zip((29, 85, 116), (213, 227, 238))))
    palette += [(255, 255, 255)] * (16 - len(palette))
    middle = size / 2
    centres = [(middle + radius * math.sin(2 * math.pi * k / dots),
                middle - radius * math.cos(2 * math.pi * k / dots)) for k in range(dots)]
    owner = []
    for y in range(size):
        for x in range(size):
            found = -1
            for k, (cx, cy) in enumerate(centres):
                if math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= dot_r:
                    found = k
                    break
            owner.append(found)
    frames = [[0 if k < 0 else 1 + (f - k) % dots for k in owner] for f in range(dots)]
    write_gif(path, size, size, palette, frames, 8, 0)
