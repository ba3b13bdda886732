#!/usr/bin/env python3
"""Draws the shell's own pictures: the warning sign of the stock popups, the
arrows and drop-down arrow of the style sheet and the check-box and radio
indicators. Usage: make-shell-pictures.py <repository root>"""
import math
import os
import sys

from png_writer import png

BLUE = (59, 130, 246, 255)
GRAY = (128, 128, 128, 255)
LIGHT = (211, 211, 211, 255)
WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)
CLEAR = (255, 255, 255, 0)


def inside_triangle(x, y, pts):
    (x1, y1), (x2, y2), (x3, y3) = pts
    d1 = (x - x2) * (y1 - y2) - (x1 - x2) * (y - y2)
    d2 = (x - x3) * (y2 - y3) - (x2 - x3) * (y - y3)
    d3 = (x - x1) * (y3 - y1) - (x3 - x1) * (y - y1)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def warning(x, y):
    outer = ((32, 3), (61, 59), (3, 59))
    inner = ((32, 9), (56, 56), (8, 56))
    if not inside_triangle(x, y, outer):
        return CLEAR
    if not inside_triangle(x, y, inner):
        return BLACK
    if 28.5 <= x <= 35.5 and 20 <= y <= 42:
        return BLACK
    if (x - 32) ** 2 + (y - 49) ** 2 <= 3.8 ** 2:
        return BLACK
    return (255, 204, 0, 255)


def arrow(direction, colour, w, h):
    # A filled triangle pointing right, left, up or down, centred.
    cx, cy = w / 2, h / 2
    s = min(w, h) * 0.4
    pts = {
        "right": ((cx + s, cy), (cx - s, cy - s), (cx - s, cy + s)),
        "left": ((cx - s, cy), (cx + s, cy - s), (cx + s, cy + s)),
        "up": ((cx, cy - s), (cx - s, cy + s), (cx + s, cy + s)),
        "down": ((cx, cy + s), (cx - s, cy - s), (cx + s, cy - s)),
    }[direction]
    return lambda x, y: colour if inside_triangle(x, y, pts) else CLEAR


def box(checked, frame, fill):
    def pixel(x, y):
        if not (3 <= x <= 27 and 3 <= y <= 27):
            return CLEAR
        if x < 5 or x > 25 or y < 5 or y > 25:
            return frame
        if checked:
            # The check mark as two thick strokes.
            def near(ax, ay, bx, by):
                t = max(0, min(1, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
                return math.hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))) <= 1.8
            if near(8, 15, 13, 21) or near(13, 21, 23, 9):
                return WHITE
            return frame
        return fill
    return pixel


def radio(checked, frame):
    def pixel(x, y):
        d = math.hypot(x - 15, y - 15)
        if d > 12:
            return CLEAR
        if d > 10:
            return frame
        if checked and d <= 6:
            return frame
        return WHITE
    return pixel


def main():
    root = sys.argv[1]

    def write(rel, w, h, pixel):
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png(w, h, pixel))

    write("resources/ui-elements/warning.png", 64, 64, warning)
    for name, direction, w, h in (("forward_arrow", "right", 25, 15), ("back_arrow", "left", 25, 15),
                                  ("up_arrow", "up", 15, 10), ("down_arrow", "down", 15, 10)):
        write("resources/ui-elements/%s.png" % name, w, h, arrow(direction, BLACK, w, h))
        write("resources/ui-elements/%s_disabled.png" % name, w, h, arrow(direction, LIGHT, w, h))
    write("resources/ui-elements/dropdown-arrow.png", 15, 15, arrow("down", GRAY, 15, 15))

    checks = "resources/Library/images/checkBox/"
    write(checks + "check_0_blue.png", 30, 30, box(False, GRAY, WHITE))
    write(checks + "check_0_hover_blue.png", 30, 30, box(False, BLUE, WHITE))
    write(checks + "chkbx-disabled_blue.png", 30, 30, box(False, LIGHT, LIGHT))
    write(checks + "check_1_blue.png", 30, 30, box(True, BLUE, WHITE))
    write(checks + "check_1_hover_blue.png", 30, 30, box(True, (29, 78, 216, 255), WHITE))
    write(checks + "chkbx_active_disabled_blue.png", 30, 30, box(True, LIGHT, LIGHT))

    radios = "resources/Library/images/radioButton/"
    write(radios + "radio_blue.png", 30, 30, radio(False, GRAY))
    write(radios + "radio_hover_blue.png", 30, 30, radio(False, BLUE))
    write(radios + "radio_disabled_blue.png", 30, 30, radio(False, LIGHT))
    write(radios + "radio_check_active_blue.png", 30, 30, radio(True, BLUE))
    write(radios + "radio_check_hover_blue.png", 30, 30, radio(True, (29, 78, 216, 255)))
    write(radios + "radio_check_disabled_blue.png", 30, 30, radio(True, LIGHT))


main()
