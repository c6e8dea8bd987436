#!/usr/bin/python3
"""Reads every image package in a folder with the standard library and djpeg, and checks it
against the expectations written beside it."""
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        if n < 0 or self.pos + n > len(self.data):
            raise ValueError("cut short at %d" % self.pos)
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def int32(self):
        return struct.unpack(">i", self.take(4))[0]

    def boolean(self):
        return self.take(1) != b"\0"

    def bytes_(self):
        n = struct.unpack(">I", self.take(4))[0]
        return b"" if n == 0xFFFFFFFF else self.take(n)

    def string(self):
        n = struct.unpack(">I", self.take(4))[0]
        return "" if n == 0xFFFFFFFF else self.take(n).decode("utf-16-be")

    def rect(self):
        left, top, right, bottom = struct.unpack(">iiii", self.take(16))
        return [left, top, right - left + 1, bottom - top + 1]


def jpeg_size(colour):
    with tempfile.NamedTemporaryFile(suffix=".jpg") as jpg:
        jpg.write(colour)
        jpg.flush()
        pnm = subprocess.run(["djpeg", "-pnm", jpg.name], check=True,
                             stdout=subprocess.PIPE).stdout
    fields = pnm.split(maxsplit=3)
    if fields[0] not in (b"P5", b"P6"):
        raise ValueError("djpeg gave no picture")
    return int(fields[1]), int(fields[2])


def check(folder, name):
    with open(os.path.join(folder, name + ".pkg"), "rb") as f:
        r = Reader(f.read())
    with open(os.path.join(folder, name + ".expect")) as f:
        expect = json.load(f)
    assert r.int32() == 2, "format number"
    count = r.int32()
    assert count == len(expect["layers"]), "layer count %d" % count
    for want in expect["layers"]:
        layer_id, layer_name, visible = r.int32(), r.string(), r.boolean()
        colour, alpha = r.bytes_(), r.bytes_()
        assert (layer_id, layer_name, visible) == (want["id"], want["name"], want["visible"]), \
            (layer_id, layer_name, visible)
        size = (want["width"], want["height"])
        if want["jpeg"]:
            assert jpeg_size(colour) == size, "layer %d size" % layer_id
        else:
            assert colour == b"", "layer %d should have no colour data" % layer_id
        expected_length = struct.unpack(">I", alpha[:4])[0]
        plane = zlib.decompress(alpha[4:])
        assert expected_length == len(plane) == size[0] * size[1], "layer %d alpha" % layer_id
        with open(os.path.join(folder, "%s.%d.alpha" % (name, layer_id)), "rb") as f:
            assert plane == f.read(), "layer %d alpha plane" % layer_id
    links = []
    for _ in range(r.int32()):
        links.append(r.rect() + [r.string(), r.string(), r.boolean()])
    assert links == expect["links"], links
    assert r.pos == len(r.data), "bytes after the link list"


def main():
    folder = sys.argv[1]
    names = sorted(f[:-4] for f in os.listdir(folder) if f.endswith(".pkg"))
    if not names:
        print("no packages in", folder)
        return 1
    for name in names:
        check(folder, name)
        print("read", name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
