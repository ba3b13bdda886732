#!/usr/bin/env python3
"""Draws the pictures of the guide dialogs: one simple window sketch per page
with the page number and a marked spot that moves from page to page.
Usage: make-dialog-pictures.py <repository root>"""
import os
import sys

from png_writer import encode

BACK = (236, 239, 244)
WHITE = (255, 255, 255)
FRAME = (90, 90, 90)
BLUE = (59, 130, 246)
LINE = (200, 205, 212)
MARK = (220, 38, 38)
BUTTON = (148, 163, 184)

# 5 x 7 digits, one text row per line, "#" set.
DIGITS = {
    "0": ["#####", "#...#", "#..##", "#.#.#", "##..#", "#...#", "#####"],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": ["#####", "....#", "....#", "#####", "#....", "#....", "#####"],
    "3": ["#####", "....#", "....#", ".####", "....#", "....#", "#####"],
    "4": ["#...#", "#...#", "#...#", "#####", "....#", "....#", "....#"],
    "5": ["#####", "#....", "#....", "#####", "....#", "....#", "#####"],
    "6": ["#####", "#....", "#....", "#####", "#...#", "#...#", "#####"],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": ["#####", "#...#", "#...#", "#####", "#...#", "#...#", "#####"],
    "9": ["#####", "#...#", "#...#", "#####", "....#", "....#", "#####"],
}


class Canvas:
    def __init__(self, w, h, colour):
        self.w, self.h = w, h
        self.rows = [bytearray(bytes(colour) * w) for _ in range(h)]

    def fill(self, x, y, w, h, colour):
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.w, x + w), min(self.h, y + h)
        if x1 <= x0 or y1 <= y0:
            return
        span = bytes(colour) * (x1 - x0)
        for row in self.rows[y0:y1]:
            row[x0 * 3:x1 * 3] = span

    def frame(self, x, y, w, h, colour, width):
        self.fill(x, y, w, width, colour)
        self.fill(x, y + h - width, w, width, colour)
        self.fill(x, y, width, h, colour)
        self.fill(x + w - width, y, width, h, colour)

    def number(self, x, y, text, scale, colour):
        for ch in text:
            for r, line in enumerate(DIGITS[ch]):
                for c, bit in enumerate(line):
                    if bit == "#":
                        self.fill(x + c * scale, y + r * scale, scale, scale, colour)
            x += 6 * scale

    def png(self):
        raw = b"".join(b"\x00" + bytes(r) for r in self.rows)
        return encode(self.w, self.h, raw, 2)


def page(w, h, index, count):
    c = Canvas(w, h, BACK)
    m = w // 20
    c.fill(m, m, w - 2 * m, h - 2 * m, WHITE)
    c.frame(m, m, w - 2 * m, h - 2 * m, FRAME, 2)
    bar = h // 14
    c.fill(m, m, w - 2 * m, bar, BLUE)
    scale = max(2, bar // 10)
    c.number(m + scale * 3, m + (bar - 7 * scale) // 2, str(index + 1), scale, WHITE)
    # Lines of text and a row of buttons.
    top = m + bar + h // 20
    for i in range(8):
        c.fill(m + w // 16, top + i * (h // 16), (w - 2 * m) * (5 + (i * 3 + index) % 4) // 10, h // 60, LINE)
    for i in range(3):
        c.fill(w - m - (i + 1) * (w // 7), h - m - h // 10, w // 8, h // 20, BUTTON)
    # The spot the step is about.
    fw, fh = w // 4, h // 9
    x = m + w // 20 + (index * 97) % (w - 2 * m - fw - w // 10)
    y = top + (index * 61) % (h - top - m - fh - h // 8)
    c.frame(x, y, fw, fh, MARK, 4)
    return c.png()


# The PC's network steps (staticIp-001 to 014) and the CSV import guide are
# drawn by make-guide-pictures.cpp.
GUIDES = [
    ("deviceScan", 687, 588,
     ["staticIp-%03d.png" % i for i in range(15, 22)] + ["deviceScan-%03d.png" % i for i in range(1, 15)], 14),
    ("bulkTesting", 944, 808, ["bulkTest-%03d.png" % i for i in range(1, 24)], 0),
]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    for folder, w, h, names, first in GUIDES:
        path = os.path.join(root, "resources", "guide", folder)
        os.makedirs(path, exist_ok=True)
        for i, name in enumerate(names):
            with open(os.path.join(path, name), "wb") as f:
                f.write(page(w, h, first + i, first + len(names)))


if __name__ == "__main__":
    main()
