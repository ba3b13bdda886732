#!/usr/bin/env python3
"""Draws the side-bar icons of the meter-site editor: site, meter, CT and VT,
each normal (white), hover (blue) and disabled (gray), 70 x 70 on a clear
ground. Usage: make-site-editor-pictures.py <repository root>"""
import math
import os
import sys

from png_writer import png

SIZE = 70
COLOURS = {"": (255, 255, 255, 255), "-hover": (96, 165, 250, 255), "-disabled": (110, 110, 110, 255)}
CLEAR = (0, 0, 0, 0)


def ring(x, y, cx, cy, r, width):
    return abs(math.hypot(x - cx, y - cy) - r) <= width / 2


def box(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1


def site(x, y):
    # A house: a roof, walls and a door.
    roof = y >= 12 and y <= 36 and abs(x - 35) <= (y - 12) * 1.1 and abs(x - 35) >= (y - 12) * 1.1 - 6
    walls = box(x, y, 16, 34, 54, 58) and not box(x, y, 21, 34, 49, 53)
    door = box(x, y, 30, 42, 40, 58)
    return roof or walls or door


def meter(x, y):
    # A round dial with a needle.
    needle = False
    dx, dy = x - 35, y - 35
    t = dx * 0.6 + dy * -0.8
    if 0 <= t <= 18 and abs(dx * 0.8 + dy * 0.6) <= 2:
        needle = True
    return ring(x, y, 35, 35, 24, 5) or needle or math.hypot(dx, dy) <= 4


def ct(x, y):
    # A toroid with the primary conductor through it.
    return ring(x, y, 35, 35, 18, 9) or box(x, y, 8, 33, 62, 37)


def vt(x, y):
    # Two windings on a core.
    core = box(x, y, 12, 14, 58, 56) and not box(x, y, 18, 20, 52, 50)
    winding = (box(x, y, 8, 22, 22, 48) or box(x, y, 48, 22, 62, 48)) and int(y) % 5 < 3
    return core or winding


def main(root):
    folder = os.path.join(root, "resources", "icons")
    os.makedirs(folder, exist_ok=True)
    for name, shape in (("site", site), ("meter", meter), ("ct", ct), ("vt", vt)):
        for suffix, colour in COLOURS.items():
            data = png(SIZE, SIZE, lambda x, y, s=shape, c=colour: c if s(x, y) else CLEAR)
            with open(os.path.join(folder, "%s-icon%s.png" % (name, suffix)), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
