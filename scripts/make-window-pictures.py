#!/usr/bin/env python3
"""Draws the main window's and the login's pictures (side-bar icons and arrows, the
login background and logo) into the resources folder given as argument."""
import math
import os
import sys

from png_writer import encode

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)


def write_png(path, w, h, pixel):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows.extend(pixel(x, y))

    png = encode(w, h, rows, 6)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def scaled(shape, size):
    # Shapes are drawn on a 24-unit grid.
    k = size / 24.0
    return lambda x, y: shape((x + 0.5) / k, (y + 0.5) / k)


def devices(x, y):  # a monitor on a stand
    if 3 <= x <= 21 and 4 <= y <= 16 and not (5 <= x <= 19 and 6 <= y <= 14):
        return WHITE
    if 10 <= x <= 14 and 16 < y <= 19 or 7 <= x <= 17 and 19 < y <= 21:
        return WHITE
    return CLEAR


def database(x, y):  # three stacked discs
    for top in (4, 10, 16):
        if 4 <= x <= 20 and top <= y <= top + 4 and ((x - 12) / 8.0) ** 2 + ((y - top - 2) / 2.6) ** 2 <= 1.2:
            return WHITE
    return CLEAR


def items(x, y):  # a list of three lines with bullets
    for top in (5, 11, 17):
        if top <= y <= top + 2 and (4 <= x <= 6 or 9 <= x <= 20):
            return WHITE
    return CLEAR


def sequences(x, y):  # three steps
    for i, top in enumerate((16, 10, 4)):
        if top <= y <= top + 3 and 3 + i * 6 <= x <= 8 + i * 6:
            return WHITE
    return CLEAR


def test_results(x, y):  # a bar chart
    for left, top in ((4, 13), (10, 7), (16, 10)):
        if left <= x <= left + 4 and top <= y <= 20:
            return WHITE
    return CLEAR


def import_icon(x, y):  # an arrow down into a tray
    if 11 <= x <= 13 and 3 <= y <= 12 or abs(x - 12) <= 16 - y and 12 <= y <= 16:
        return WHITE
    if 18 <= y <= 20 and 4 <= x <= 20 or 4 <= x <= 6 and 15 <= y <= 20 or 18 <= x <= 20 and 15 <= y <= 20:
        return WHITE
    return CLEAR


def test(x, y):  # a check mark in a circle
    d = math.hypot(x - 12, y - 12)
    if 8.5 <= d <= 10.5:
        return WHITE
    if 7 <= x <= 11 and abs(y - (x + 6)) <= 1.2 or 11 <= x <= 17 and abs(y - (28 - x)) <= 1.2:
        return WHITE
    return CLEAR


def bulk_test(x, y):  # three small meters
    for left in (2, 9, 16):
        if left <= x <= left + 5 and 6 <= y <= 18 and not (left + 1 < x < left + 4 and 7 < y < 12):
            return WHITE
    return CLEAR


def manual_test(x, y):  # one meter with a dial
    if 6 <= x <= 18 and 3 <= y <= 21 and not (8 <= x <= 16 and 5 <= y <= 19):
        return WHITE
    if math.hypot(x - 12, y - 10) <= 3.5 or 9 <= x <= 15 and 15 <= y <= 16:
        return WHITE
    return CLEAR


def arrow(down, colour):
    def draw(x, y):
        if down:
            return colour if 6 <= y <= 11 and abs(x - 8) <= 11 - y else CLEAR
        return colour if 5 <= x <= 10 and abs(y - 8) <= 10 - x else CLEAR
    return draw


def background(x, y):  # dark red to near black, top to bottom
    t = y / 404.0
    return (int(90 * (1 - t) + 25 * t), int(20 * (1 - t) + 20 * t), int(24 * (1 - t) + 24 * t), 255)


def logo(x, y):  # a white ring with a bolt
    d = math.hypot(x - 60, y - 70)
    if 44 <= d <= 54:
        return WHITE
    if abs(x - 60 - (70 - y) * 0.35) <= 5 and 38 <= y <= 102 and not 66 <= y <= 74 or 48 <= x <= 72 and 66 <= y <= 74:
        return WHITE
    return CLEAR


def main(root):
    icons = os.path.join(root, "icons", "sideBar")
    for name, shape, size in (
        ("devices.png", devices, 24), ("database.png", database, 24), ("items.png", items, 24),
        ("sequences.png", sequences, 24), ("testResults.png", test_results, 24),
        ("import.png", import_icon, 24), ("test.png", test, 24), ("bulkTest.png", bulk_test, 32),
        ("manualTest.png", manual_test, 32),
    ):
        write_png(os.path.join(icons, name), size, size, scaled(shape, size))
    arrows = os.path.join(root, "ui-elements", "sideBar")
    grey, light = (200, 200, 200, 255), WHITE
    write_png(os.path.join(arrows, "sideBarCollapsed.png"), 16, 16, arrow(False, grey))
    write_png(os.path.join(arrows, "sideBarCollapsed-hover.png"), 16, 16, arrow(False, light))
    write_png(os.path.join(arrows, "sideBarExpanded.png"), 16, 16, arrow(True, grey))
    write_png(os.path.join(arrows, "sideBarExpanded-hover.png"), 16, 16, arrow(True, light))
    write_png(os.path.join(root, "icons", "kelm_background_option_3.png"), 312, 405, background)
    write_png(os.path.join(root, "icons", "orvane white logo.png"), 120, 140, logo)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources"))
