#!/usr/bin/env python3
"""Draws the icon of cut line edits: three grey dots on a clear 16 x 16 field.
Usage: make-elide-icon.py <repository root>"""
import os
import sys

from png_writer import encode

SIZE = 16
GREY = (90, 90, 90)
CENTRES = (3.5, 7.5, 11.5)


def main():
    raw = bytearray()
    for y in range(SIZE):
        raw.append(0)
        for x in range(SIZE):
            # Four samples a pixel for smooth dot edges.
            hits = 0
            for sy in (0.25, 0.75):
                for sx in (0.25, 0.75):
                    px, py = x + sx, y + sy
                    if any((px - cx) ** 2 + (py - 8.0) ** 2 <= 1.6 ** 2 for cx in CENTRES):
                        hits += 1
            raw.extend(bytes(GREY) + bytes([hits * 255 // 4]))
    target = os.path.join(sys.argv[1], "resources", "ui-elements", "elide_icon.png")
    with open(target, "wb") as f:
        f.write(encode(SIZE, SIZE, raw, 6))


if __name__ == "__main__":
    main()
