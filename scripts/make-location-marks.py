#!/usr/bin/env python3
"""Draws the location-code marks of the manual testing page (16 x 16): a
purple instrument box (the code differs from the board's) and a red database
cylinder (the code differs from the stored one).
Usage: make-location-marks.py <repository root>"""
import math
import os
import sys

from png_writer import png

SIZE = 16
CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)
PURPLE = (106, 27, 154, 255)
RED = (220, 38, 38, 255)


def device(x, y):
    # A rounded box with a white display window and two white knobs.
    if not (1 <= x <= 15 and 3 <= y <= 13):
        return CLEAR
    if min(x - 1, 15 - x) < 1 and min(y - 3, 13 - y) < 1:
        return CLEAR
    if 3 <= x <= 13 and 5 <= y <= 8:
        return WHITE
    if 10 <= y <= 11.5 and (4 <= x <= 6 or 10 <= x <= 12):
        return WHITE
    return PURPLE


def database(x, y):
    # A cylinder: elliptic top, straight sides, two white bands.
    cx, rx, ry = 7.5, 6.0, 2.0
    if abs(x - cx) > rx + 0.01:
        return CLEAR
    dx = (x - cx) / rx
    half = ry * math.sqrt(max(0.0, 1 - dx * dx))
    top, bottom = 3.0, 12.0
    if y < top - half or y > bottom + half:
        return CLEAR
    if abs(y - (top + half)) < 0.6 or abs(y - (7.5 + half)) < 0.6:
        return WHITE
    return RED


def main(root):
    out = os.path.join(root, "resources", "ui-elements")
    os.makedirs(out, exist_ok=True)
    for name, pixel in {"deviceCheck1.png": device, "dbCheck1.png": database}.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(png(SIZE, SIZE, pixel))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
