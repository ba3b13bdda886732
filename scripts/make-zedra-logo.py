#!/usr/bin/env python3
"""Draws the fixed logo of the Zedra-layout meter report, 287 x 57: a
slate badge with a slanted teal stripe and three steps of bars."""
import sys

from png_writer import png

W, H = 287, 57
SLATE = (47, 62, 84, 255)
TEAL = (22, 160, 150, 255)
CLEAR = (255, 255, 255, 0)


def pixel(x, y):
    r = 10
    cx = min(max(x, r), W - r)
    cy = min(max(y, r), H - r)
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
        return CLEAR
    # A slanted stripe near the left end.
    if 18 <= x - (H - y) * 0.4 <= 40:
        return TEAL
    # Three bars of rising height on the right.
    for i, left in enumerate((200, 225, 250)):
        if left <= x < left + 16 and y >= H - 14 - 12 * (i + 1):
            return TEAL
    # A thin rule between them.
    if 60 <= x < 185 and 26 <= y < 31:
        return (255, 255, 255, 255)
    return SLATE


with open(sys.argv[1], "wb") as f:
    f.write(png(W, H, pixel))
