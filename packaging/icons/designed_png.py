"""Writes the program's designed 16 x 16 picture as a PNG file.

The menu's 16 px icon must show exactly the pixels the program gives its
windows, so it is made at build time from the very table in AppIcon.cpp,
read the same way as for the Windows icon file (ui/make_icon.py).

usage: designed_png.py AppIcon.cpp make_icon.py out.png
"""
import runpy
import struct
import sys
import zlib


def load_reader(path):
    return runpy.run_path(path)["read_picture"]


def png(pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    height, width = len(pixels), len(pixels[0])
    # Each row starts with filter type 0 (none); 8-bit RGB, no alpha.
    raw = b"".join(b"\0" + b"".join(row) for row in pixels)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    source_path, reader_path, output_path = sys.argv[1:4]
    read_picture = load_reader(reader_path)
    with open(source_path, encoding="utf-8") as source:
        pixels = read_picture(source.read())
    with open(output_path, "wb") as output:
        output.write(png(pixels))


if __name__ == "__main__":
    main()
