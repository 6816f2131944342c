"""Writes the program's icon file from the picture in AppIcon.cpp.

The .ico of the Windows build must show exactly the pixels the program gives
its windows, so it is made from that very table at build time: the sixteen
rows of one character a pixel and the colour of each character.

usage: make_icon.py AppIcon.cpp out.ico
"""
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


def icon_file(pixels):
    # The colour rows go bottom row first, as BGR; the AND mask is clear,
    # every pixel opaque. Rows of either are padded to four bytes.
    colour = b"".join(b"".join(rgb[::-1] for rgb in row) for row in reversed(pixels))
    mask = bytes(((SIZE + 31) // 32 * 4) * SIZE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 24, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    image = header + colour + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 24, len(image), 6 + 16)
    return directory + entry + image


def main():
    source_path, output_path = sys.argv[1:3]
    with open(source_path, encoding="utf-8") as source:
        pixels = read_picture(source.read())
    with open(output_path, "wb") as output:
        output.write(icon_file(pixels))


if __name__ == "__main__":
    main()
