#!/usr/bin/env python3
"""Draws the up and down arrows of the Vorel wizard's parameter-shift buttons:
a round 50 x 50 button with a white triangle, one colour per state.
Usage: make-vorel-arrows.py <repository root>"""
import os
import sys

from png_writer import png

SIZE = 50
STATES = {
    "": (59, 130, 246),
    "-hover": (96, 156, 250),
    "-press": (30, 80, 170),
    "-disable": (190, 190, 190),
}


def pixel_of(colour, up):
    def pixel(x, y):
        cx, cy = x - SIZE / 2, y - SIZE / 2
        if cx * cx + cy * cy > (SIZE / 2 - 1) ** 2:
            return (0, 0, 0, 0)
        ty = cy if up else -cy
        # Triangle with its point at the top (or bottom): half width grows downwards.
        if -11 <= ty <= 9 and abs(cx) <= (ty + 11) * 0.75:
            return (255, 255, 255, 255)
        return colour + (255,)
    return pixel


def main():
    folder = os.path.join(sys.argv[1], "resources", "icons", "Arrows")
    os.makedirs(folder, exist_ok=True)
    for direction, up in (("up", True), ("down", False)):
        for suffix, colour in STATES.items():
            with open(os.path.join(folder, "btn_arrow%s%s.png" % (direction, suffix)), "wb") as f:
                f.write(png(SIZE, SIZE, pixel_of(colour, up)))


if __name__ == "__main__":
    main()
