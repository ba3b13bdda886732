#!/usr/bin/env python3
"""Draws the built-in report logo: a plain blue-grey badge, 944 x 541."""
import struct
import sys
import zlib

W, H = 944, 541


def pixel(x, y):
    # Rounded panel with three horizontal bars.
    r = 60
    cx = min(max(x, r), W - 1 - r)
    cy = min(max(y, r), H - 1 - r)
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
        return (255, 255, 255, 0)
    for i, top in enumerate((150, 250, 350)):
        if top <= y < top + 50 and 120 <= x < W - 120 - i * 150:
            return (255, 255, 255, 255)
    return (59, 90, 140, 255)


def chunk(kind, data):
    c = struct.pack(">I", len(data)) + kind + data
    return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


rows = bytearray()
for y in range(H):
    rows.append(0)
    for x in range(W):
        rows.extend(pixel(x, y))
png = b"\x89PNG\r\n\x1a\n"
png += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
png += chunk(b"IEND", b"")
with open(sys.argv[1], "wb") as f:
    f.write(png)
