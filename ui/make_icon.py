"""Writes the program's icon from the picture in AppIcon.cpp.

The .ico of the Windows build and the web page's icon must show exactly the
pixels the program gives its windows, so they are made from that very table
at build time: the sixteen rows of one character a pixel and the colour of
each character.

usage: make_icon.py AppIcon.cpp out.ico
       make_icon.py AppIcon.cpp --data-url   (prints the page's icon as a
                                              data: address of a BMP)
"""
import base64
import re
import struct
import sys

SIZE = 16


def read_picture(source):
    table = re.search(r"kPicture\{(.*?)\};", source, re.S)
    if not table:
        sys.exit("make_icon: no kPicture table in the source")
    rows = re.findall(r'"([^"]*)"', table.group(1))
    if len(rows) != SIZE or any(len(row) != SIZE for row in rows):
        sys.exit(f"make_icon: the picture is not {SIZE} x {SIZE}")
    colours = {
        key: bytes(int(part, 16) for part in rgb)
        for key, *rgb in re.findall(
            r"case '(.)':\s*rgb = \{0x(\w\w), 0x(\w\w), 0x(\w\w)\};", source)
    }
    default = re.search(r"default:\s*rgb = \{0x(\w\w), 0x(\w\w), 0x(\w\w)\};", source)
    if not colours or not default:
        sys.exit("make_icon: the colours of the picture are missing")
    fallback = bytes(int(part, 16) for part in default.groups())
    return [[colours.get(pixel, fallback) for pixel in row] for row in rows]


def colour_rows(pixels):
    """The pixels as a bitmap stores them: bottom row first, each pixel BGR
    (sixteen of three bytes fill a row to the four bytes it is padded to)."""
    return b"".join(b"".join(rgb[::-1] for rgb in row) for row in reversed(pixels))


def info_header(rows, image_bytes):
    return struct.pack("<IiiHHIIiiII", 40, SIZE, rows, 1, 24, 0, image_bytes, 0, 0, 0, 0)


def icon_file(pixels):
    # The image of an .ico is twice the height: the colour rows, then an
    # AND mask, here clear, every pixel opaque.
    colour = colour_rows(pixels)
    mask = bytes(((SIZE + 31) // 32 * 4) * SIZE)
    image = info_header(SIZE * 2, len(colour) + len(mask)) + colour + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 24, len(image), 6 + 16)
    return directory + entry + image


def bitmap_file(pixels):
    colour = colour_rows(pixels)
    offset = 14 + 40
    return (struct.pack("<2sIHHI", b"BM", offset + len(colour), 0, 0, offset)
            + info_header(SIZE, len(colour)) + colour)


def data_url(pixels):
    return "data:image/bmp;base64," + base64.b64encode(bitmap_file(pixels)).decode("ascii")


def main():
    source_path, output = sys.argv[1:3]
    with open(source_path, encoding="utf-8") as source:
        pixels = read_picture(source.read())
    if output == "--data-url":
        print(data_url(pixels))
        return
    with open(output, "wb") as stream:
        stream.write(icon_file(pixels))


if __name__ == "__main__":
    main()
