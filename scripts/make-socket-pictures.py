#!/usr/bin/env python3
"""Pictures of the meter socket tile: a round meter in a socket, one per
socket state colour, and the small invalid-entry mark."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import png  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")

COLOURS = {
    "black": (40, 40, 40),
    "red": (200, 30, 30),
    "green": (30, 150, 50),
    "gray": (140, 140, 140),
    "blue": (40, 90, 210),
    "yellow": (255, 160, 0),
}


def meter(colour):
    size = 64
    c = size / 2
    k = size / 96.0

    def pixel(x, y):
        dx, dy = (x - c) / k, (y - c) / k
        r = math.hypot(dx, dy)
        # Square socket base behind the meter.
        if abs(dx) <= 44 and 30 <= dy <= 46:
            return (*colour, 255)
        if r <= 38:
            if r >= 33:
                return (*colour, 255)
            # Glass face with a dial bar and a small disc.
            if abs(dy + 8) <= 3 and abs(dx) <= 18:
                return (*colour, 255)
            if math.hypot(dx, dy - 12) <= 5:
                return (*colour, 255)
            return (250, 250, 250, 255)
        return (0, 0, 0, 0)

    return png(size, size, pixel)


def invalid():
    size = 16
    c = size / 2

    def pixel(x, y):
        dx, dy = x - c, y - c
        if math.hypot(dx, dy) > 7.5:
            return (0, 0, 0, 0)
        if abs(dx) <= 1.2 and -5 <= dy <= 1.5:
            return (255, 255, 255, 255)
        if abs(dx) <= 1.2 and 3 <= dy <= 5:
            return (255, 255, 255, 255)
        return (210, 30, 30, 255)

    return png(size, size, pixel)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    for name, colour in COLOURS.items():
        write(os.path.join(ROOT, "icons", "meterVR-icon_%s.png" % name), meter(colour))
    write(os.path.join(ROOT, "ui-elements", "invalid.png"), invalid())
