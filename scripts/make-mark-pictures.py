#!/usr/bin/env python3
"""Draws the field marks of the record editors (16 x 16): a red disc with a
white cross (invalid), a green disc with a white tick (unchanged stored
record) and a blue circular arrow (restore).
Usage: make-mark-pictures.py <repository root>"""
import math
import os
import sys

from png_writer import png

SIZE = 16
CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def disc_with(colour, strokes):
    def pixel(x, y):
        if math.hypot(x - 8, y - 8) > 7.5:
            return CLEAR
        for (ax, ay, bx, by) in strokes:
            if seg_dist(x, y, ax, ay, bx, by) <= 1.1:
                return WHITE
        return colour
    return pixel


def restore(x, y):
    blue = (59, 130, 246, 255)
    r = math.hypot(x - 8, y - 8)
    angle = math.degrees(math.atan2(y - 8, x - 8)) % 360
    # An open ring from 300 degrees round to 210, with an arrow head at its start.
    if 4.2 <= r <= 6.4 and not (210 < angle < 300):
        return blue
    # Head: a triangle pointing back along the ring at about 300 degrees.
    tx, ty = 8 + 5.3 * math.cos(math.radians(300)), 8 + 5.3 * math.sin(math.radians(300))
    if abs(x - tx) + abs(y - ty) <= 3.2 and x <= tx + 0.5:
        return blue
    return CLEAR


def main(root):
    out = os.path.join(root, "resources", "ui-elements")
    os.makedirs(out, exist_ok=True)
    pictures = {
        "invalid.png": disc_with((220, 38, 38, 255), [(5, 5, 11, 11), (11, 5, 5, 11)]),
        "invalidCheck.png": disc_with((22, 163, 74, 255), [(4.5, 8.5, 7, 11), (7, 11, 11.5, 5)]),
        "restore.png": restore,
    }
    for name, pixel in pictures.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(png(SIZE, SIZE, pixel))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
