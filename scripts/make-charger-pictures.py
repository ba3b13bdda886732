#!/usr/bin/env python3
"""Draws the side-bar pictures of the charger editor: a charging post and a
connector face, light on the dark side bar and blue while hovered.
Usage: make-charger-pictures.py <repository root>"""
import math
import os
import sys

from png_writer import png

W, H = 80, 66
LIGHT = (230, 230, 230, 255)
BLUE = (96, 165, 250, 255)
NONE = (0, 0, 0, 0)


def inside_rounded(x, y, x0, y0, x1, y1, r):
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def charger(colour):
    def pixel(x, y):
        # Post with a screen, and a cable to a plug on the right.
        if inside_rounded(x, y, 22, 8, 48, 60, 4) and not inside_rounded(x, y, 27, 13, 43, 27, 2):
            return colour
        if 16 <= x <= 54 and 58 <= y <= 62:
            return colour
        # Lightning bolt inside the screen.
        if 27 <= x <= 43 and 13 <= y <= 27:
            u, v = x - 35, y - 20
            if abs(u + v * 0.5) < 1.6 and abs(v) < 6:
                return colour
            return NONE
        # Cable: a quarter circle from the post's side down to the plug.
        d = math.hypot(x - 48, y - 30)
        if 48 <= x and y <= 42 and y >= 30 and 11 <= d <= 14:
            return colour
        if inside_rounded(x, y, 56, 40, 66, 52, 2):
            return colour
        return NONE
    return pixel


def port(colour):
    def pixel(x, y):
        cx, cy = 40, 33
        d = math.hypot(x - cx, y - cy)
        if 22 <= d <= 26:
            return colour
        pins = [(32, 26), (48, 26), (40, 40), (32, 40), (48, 40)]
        for px, py in pins:
            if math.hypot(x - px, y - py) <= 3.5:
                return colour
        return NONE
    return pixel


def main(root):
    folder = os.path.join(root, "resources", "icons")
    os.makedirs(folder, exist_ok=True)
    for name, draw in (("charger-icon", charger), ("port-icon", port)):
        for suffix, colour in (("", LIGHT), ("-hover", BLUE)):
            with open(os.path.join(folder, name + suffix + ".png"), "wb") as f:
                f.write(png(W, H, draw(colour)))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
