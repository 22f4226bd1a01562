#!/usr/bin/python3
"""Packs PNG pictures into one Windows icon file, each picture an entry of its own size.

  make_ico.py OUTPUT.ico PICTURE.png...

Each entry holds its PNG file as it stands (icons of Windows Vista and later); the file is
written whole to a temporary file first, then renamed.
"""
import os
import struct
import sys


def png_size(data, path):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit("make_ico: %s is not a PNG file" % path)
    width, height = struct.unpack(">II", data[16:24])
    if width != height or not 1 <= width <= 256:
        sys.exit("make_ico: %s is %dx%d; icons are square, 1 to 256 pixels" % (path, width, height))
    return width


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: make_ico.py OUTPUT.ico PICTURE.png...")
    pictures = []
    for path in sys.argv[2:]:
        with open(path, "rb") as picture:
            data = picture.read()
        pictures.append((png_size(data, path), data))
    pictures.sort(key=lambda entry: entry[0])
    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries = b""
    for size, data in pictures:
        # 256 is written as 0; 32 bits a pixel, one plane.
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    temporary = sys.argv[1] + ".new"
    with open(temporary, "wb") as out:
        out.write(header + entries + b"".join(data for _, data in pictures))
    os.replace(temporary, sys.argv[1])


if __name__ == "__main__":
    main()
