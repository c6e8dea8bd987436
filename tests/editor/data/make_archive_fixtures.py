#!/usr/bin/env python3
"""Writes the foreign document archives of the archive tests into the folder given, with
python's zipfile as an independent writer:  make_archive_fixtures.py <folder>"""

import os
import struct
import sys
import zipfile

HTML = "<p>Stored \u00e9l\u00e8ve</p>".encode("utf-8")


def write(path, entries, compression=zipfile.ZIP_STORED):
    with zipfile.ZipFile(path, "w", compression) as z:
        for name, data in entries:
            z.writestr(name, data)


def patch_sizes(path, name, size):
    """Makes every header of the entry claim the given size, compressed and not."""
    data = bytearray(open(path, "rb").read())
    encoded = name.encode()
    pos = data.find(b"PK\x03\x04")
    while pos >= 0:
        nlen = struct.unpack_from("<H", data, pos + 26)[0]
        if bytes(data[pos + 30:pos + 30 + nlen]) == encoded:
            struct.pack_into("<II", data, pos + 18, size, size)
        pos = data.find(b"PK\x03\x04", pos + 4)
    pos = data.find(b"PK\x01\x02")
    while pos >= 0:
        nlen = struct.unpack_from("<H", data, pos + 28)[0]
        if bytes(data[pos + 46:pos + 46 + nlen]) == encoded:
            struct.pack_into("<II", data, pos + 20, size, size)
        pos = data.find(b"PK\x01\x02", pos + 4)
    open(path, "wb").write(bytes(data))


def main(folder):
    os.makedirs(folder, exist_ok=True)
    p = lambda name: os.path.join(folder, name)

    write(p("valid.zip"), [("version", b"1"), ("content.html", HTML)])
    write(p("deflated.zip"), [("version", b"1"), ("content.html", HTML * 50)], zipfile.ZIP_DEFLATED)
    write(p("extra_entries.zip"), [("version", b"1"), ("content.html", HTML),
                                   ("images/1.png", b"\x89PNG"), ("../escape.html", b"x")])
    write(p("content_first.zip"), [("content.html", HTML), ("version", b"1")])
    write(p("version_missing.zip"), [("content.html", HTML)])
    write(p("version_2.zip"), [("version", b"2"), ("content.html", HTML)])
    write(p("version_01x.zip"), [("version", b"01x"), ("content.html", HTML)])
    write(p("version_empty.zip"), [("version", b""), ("content.html", HTML)])
    write(p("version_long.zip"), [("version", b"0" * 100000 + b"1"), ("content.html", HTML)])
    write(p("content_missing.zip"), [("version", b"1")])
    write(p("content_in_folder.zip"), [("version", b"1"), ("docs/content.html", HTML)])
    write(p("content_escaping.zip"), [("version", b"1"), ("../content.html", HTML)])
    write(p("content_absolute.zip"), [("version", b"1"), ("/content.html", HTML)])

    write(p("huge_claim.zip"), [("version", b"1"), ("content.html", HTML)])
    patch_sizes(p("huge_claim.zip"), "content.html", 0xFFFFFFF0)
    write(p("claim_past_end.zip"), [("version", b"1"), ("content.html", HTML)])
    patch_sizes(p("claim_past_end.zip"), "content.html", 4096)

    whole = open(p("valid.zip"), "rb").read()
    cut = whole.find(HTML) + len(HTML) // 2
    open(p("truncated.zip"), "wb").write(whole[:cut])
    open(p("not_a_zip.zip"), "wb").write(b"<html><body>not an archive</body></html>")
    open(p("zip_magic_only.zip"), "wb").write(b"PK\x03\x04" + b"\x00" * 8)


if __name__ == "__main__":
    main(sys.argv[1])
