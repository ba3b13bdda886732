#!/usr/bin/env python3
"""Draws the two marks of the manual testing page's location field (16 x 16):
a small test board with a lit lamp (the code differs from the board's) and a
database cylinder (the code differs from the database's).
Usage: make-location-marks.py <repository root>"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import png  # noqa: E402

CLEAR = (0, 0, 0, 0)
PURPLE = (106, 27, 154, 255)
RED = (220, 38, 38, 255)
WHITE = (255, 255, 255, 255)


def device(x, y):
    # A rounded box with a white screen and a lamp below it.
    if 1.5 <= x <= 14.5 and 2.5 <= y <= 13.5:
        if 4 <= x <= 12 and 4.5 <= y <= 8.5:
            return WHITE
        if math.hypot(x - 11, y - 11) <= 1.4:
            return WHITE
        return PURPLE
    return CLEAR


def database(x, y):
    # A cylinder: top ellipse, body and two bands.
    cx = 8
    rx, ry = 6, 2.2
    top, bottom = 3.5, 12.5
    in_body = abs(x - cx) <= rx and top <= y <= bottom
    in_top = ((x - cx) / rx) ** 2 + ((y - top) / ry) ** 2 <= 1
    in_bottom = ((x - cx) / rx) ** 2 + ((y - bottom) / ry) ** 2 <= 1
    if not (in_body or in_top or in_bottom):
        return CLEAR
    for band in (top, 7, 10):
        d = ((x - cx) / rx) ** 2 + ((y - band) / ry) ** 2
        if 0.55 <= d <= 1.0 and y >= band - 0.2 and band != top:
            return WHITE
    if ((x - cx) / (rx - 1.3)) ** 2 + ((y - top) / (ry - 0.8)) ** 2 <= 1:
        return WHITE
    return RED


def main(root):
    out = os.path.join(root, "resources", "ui-elements")
    os.makedirs(out, exist_ok=True)
    for name, pixel in (("deviceCheck1.png", device), ("dbCheck1.png", database)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(png(16, 16, pixel))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
