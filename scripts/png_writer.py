"""PNG encoding shared by the picture scripts: RGBA pixels from a function,
four samples a pixel for smooth edges."""
import struct
import zlib


def chunk(kind, data):
    c = struct.pack(">I", len(data)) + kind + data
    return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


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
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    return data
