#!/usr/bin/env python3
"""Draws the instrument pictures of the device tiles: a simple front view per
family and board model (case, screen, keys), each in its own colours.
Usage: make-device-pictures.py <repository root>"""
import os
import sys

from png_writer import png

W, H = 250, 150

# name -> (case colour, screen colour, number of keys, has a socket)
PICTURES = {
    "RZL-4410.png": ((71, 85, 105), (59, 130, 246), 4, True),
    "RMP-5531.png": ((30, 64, 175), (191, 219, 254), 6, True),
    "VKB.png": ((15, 118, 110), (204, 251, 241), 3, True),
    "Rolv.jpg": ((120, 53, 15), (254, 243, 199), 2, True),
    "Sarn.png": ((88, 28, 135), (233, 213, 255), 5, True),
    "VPA.png": ((22, 101, 52), (220, 252, 231), 4, False),
    "RXL-4410.png": ((55, 65, 81), (165, 243, 252), 4, True),
    "vorel_unknown.png": ((107, 114, 128), (229, 231, 235), 3, True),
    "fennick.png": ((180, 83, 9), (255, 237, 213), 6, False),
    "trennic-frontpanel-final.png": ((30, 41, 59), (125, 211, 252), 8, False),
    "evse.png": ((21, 128, 61), (187, 247, 208), 2, False),
    "quibex-frontpanel-side.png": ((190, 18, 60), (254, 205, 211), 5, False),
    "Ombrel3_full.png": ((67, 56, 202), (199, 210, 254), 4, False),
}

CLEAR = (0, 0, 0, 0)


def inside_round_rect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def picture(case, screen, keys, socket):
    def pixel(x, y):
        if not inside_round_rect(x, y, 8, 8, W - 8, H - 8, 14):
            return CLEAR
        if inside_round_rect(x, y, 22, 22, 150, 96, 6):
            # Screen with two lines of "text".
            if 34 <= x <= 130 and (40 <= y <= 46 or 58 <= y <= 64):
                return (*case, 255)
            return (*screen, 255)
        if socket and (x - 200) ** 2 + (y - 58) ** 2 <= 30 ** 2:
            ring = (x - 200) ** 2 + (y - 58) ** 2 >= 24 ** 2
            return (30, 30, 30, 255) if ring else (240, 240, 240, 255)
        if 108 <= y <= 126:
            step = (W - 60) / keys
            k = int((x - 30) // step)
            if 0 <= k < keys and x - 30 - k * step <= step - 8:
                return (240, 240, 240, 255)
        return (*case, 255)
    return png(W, H, pixel)


def main(root):
    folder = os.path.join(root, "resources", "device-images")
    os.makedirs(folder, exist_ok=True)
    for name, shape in PICTURES.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(picture(*shape))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
