#!/usr/bin/env python3
"""Draws hand.png, the window's hand pointer: a 32 x 32 two-colour pointing hand, white with a
black outline, the tip of the index finger at the hot spot (13, 3). Run it in this folder to
write the picture again after changing the shape below."""
import struct
import zlib

SIZE = 32


def hand_shape():
    """The white pixels of the hand as a set of (x, y)."""
    shape = set()

    def fill(x0, x1, y0, y1):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                shape.add((x, y))

    # Fingers: a rounded tip (one pixel) and a body three pixels wide.
    for left, tip in ((12, 3), (16, 10), (20, 11), (24, 13)):
        shape.add((left + 1, tip))
        fill(left, left + 2, tip + 1, 16)
    # Palm and wrist.
    fill(12, 26, 16, 24)
    fill(13, 25, 25, 25)
    fill(14, 24, 26, 27)
    # Thumb, leaning out to the left.
    for y, (x0, x1) in {14: (7, 8), 15: (7, 9), 16: (8, 10), 17: (8, 11), 18: (9, 11),
                        19: (9, 11), 20: (10, 11), 21: (10, 11), 22: (11, 11)}.items():
        fill(x0, x1, y, y)
    return shape


def pixels():
    shape = hand_shape()
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            if (x, y) in shape:
                row.append((255, 255, 255, 255))
            elif any((x + dx, y + dy) in shape for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                row.append((0, 0, 0, 255))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def write_png(path, rows):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    rows = pixels()
    for row in rows:
        print("".join("." if a == 0 else ("#" if r == 0 else "o") for r, g, b, a in row))
    write_png("hand.png", rows)
