#!/usr/bin/env python3
"""Draws the pictures of the about and contact dialogs: the background of the
about dialog, the program's logos and the three contact icons.
Usage: make-menu-pictures.py <repository root>"""
import math
import os
import sys

from png_writer import png

RED = (199, 38, 38, 255)
DARK = (68, 68, 68, 255)
WHITE = (255, 255, 255, 255)
CLEAR = (255, 255, 255, 0)


def near_segment(x, y, ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= width / 2


# Letters as strokes in a 0..1 box (x right, y down).
LETTERS = {
    "K": [(0, 0, 0, 1), (0, 0.55, 0.8, 0), (0.25, 0.4, 0.85, 1)],
    "E": [(0, 0, 0, 1), (0, 0, 0.8, 0), (0, 0.5, 0.65, 0.5), (0, 1, 0.8, 1)],
    "L": [(0, 0, 0, 1), (0, 1, 0.8, 1)],
    "M": [(0, 1, 0, 0), (0, 0, 0.45, 0.6), (0.45, 0.6, 0.9, 0), (0.9, 0, 0.9, 1)],
}


def word(text, left, top, letter_w, letter_h, gap, stroke):
    segments = []
    for i, ch in enumerate(text):
        ox = left + i * (letter_w + gap)
        for ax, ay, bx, by in LETTERS[ch]:
            segments.append((ox + ax * letter_w, top + ay * letter_h, ox + bx * letter_w, top + by * letter_h))
    return lambda x, y: any(near_segment(x, y, *s, stroke) for s in segments)


def background(w, h):
    def pixel(x, y):
        t = y / h
        base = (int(40 + 30 * t), int(40 + 30 * t), int(46 + 30 * t), 255)
        # A red band along the bottom edge.
        if y > h - 6:
            return RED
        return base
    return pixel


def large_logo(size):
    c = size / 2
    k = word("K", c - size * 0.18, c - size * 0.22, size * 0.36, size * 0.44, 0, size * 0.07)

    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        if d > size * 0.48:
            return CLEAR
        if d > size * 0.43:
            return WHITE
        if k(x, y):
            return WHITE
        return RED
    return pixel


def wide_logo(w, h):
    letters = word("KELM", 96, 34, 34, 52, 14, 8)

    def pixel(x, y):
        if (x - 52) ** 2 + (y - 60) ** 2 <= 40 ** 2:
            return RED if not letters(x, y) else WHITE
        if letters(x, y):
            return DARK
        if 96 <= x <= 282 and 96 <= y <= 100:
            return RED
        return CLEAR
    return pixel


def phone(size):
    s = size / 48

    def pixel(x, y):
        x, y = x / s, y / s
        # Handset: two ear pieces joined by a curved grip.
        if near_segment(x, y, 12, 10, 12, 20, 8) or near_segment(x, y, 28, 36, 38, 36, 8):
            return DARK
        d = math.hypot(x - 34, y - 14)
        if 19 <= d <= 25 and x < 34 and y > 14:
            return DARK
        return CLEAR
    return pixel


def email(size):
    s = size / 48

    def pixel(x, y):
        x, y = x / s, y / s
        if not (6 <= x <= 42 and 12 <= y <= 36):
            return CLEAR
        if x < 9 or x > 39 or y < 15 or y > 33:
            return DARK
        if near_segment(x, y, 8, 14, 24, 26, 3) or near_segment(x, y, 40, 14, 24, 26, 3):
            return DARK
        return WHITE
    return pixel


def location(size):
    s = size / 48

    def pixel(x, y):
        x, y = x / s, y / s
        d = math.hypot(x - 24, y - 18)
        if d <= 5:
            return WHITE
        if d <= 13:
            return RED
        # The pin's point below the head.
        if 18 <= y <= 44 and abs(x - 24) <= (44 - y) * 0.45 and y > 24:
            return RED
        return CLEAR
    return pixel


def main():
    root = sys.argv[1]

    def write(rel, w, h, pixel):
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png(w, h, pixel))

    icons = "resources/icons/"
    write(icons + "about_popup_background.png", 575, 200, background(575, 200))
    write(icons + "kelm_logo_large.png", 240, 240, large_logo(240))
    write(icons + "Logo-KELM.png", 292, 120, wide_logo(292, 120))
    write(icons + "contactUsPhone-icon.png", 48, 48, phone(48))
    write(icons + "contactUsEmail-icon.png", 48, 48, email(48))
    write(icons + "contactUsLocation-icon.png", 48, 48, location(48))


main()
