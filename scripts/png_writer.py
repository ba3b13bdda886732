"""PNG encoding shared by the picture scripts: rows as they are, or RGBA
pixels from a function with four samples a pixel for smooth edges."""
import struct
import zlib


def chunk(kind, data):
    c = struct.pack(">I", len(data)) + kind + data
    return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def encode(w, h, raw, colour_type):
    """A PNG file of filtered rows `raw` (each row a 0 byte, then the
    samples): colour type 2 is RGB, 6 is RGBA."""
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def png(w, h, pixel):
    # Four samples a pixel, for smooth edges.
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            acc = [0, 0, 0, 0]
            for sy in (0.25, 0.75):
                for sx in (0.25, 0.75):
                    r, g, b, a = pixel(x + sx, y + sy)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            a = acc[3]
            if a == 0:
                rows.extend((0, 0, 0, 0))
            else:
                rows.extend((acc[0] // a, acc[1] // a, acc[2] // a, a // 4))
    return encode(w, h, rows, 6)
