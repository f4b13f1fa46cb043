#!/usr/bin/env python3
"""Draws the game's icon, a red truck with a white cab on a green hill under a blue sky (the
stock truck's colours in the game), as PNG files of the hicolor theme's usual sizes.

usage: make_icons.py OUT_DIR   writes OUT_DIR/mudhaul-N.png for each size N
Each pixel is sampled on a grid (4 x 4 below 128 px, 2 x 2 above) so small sizes stay clean.
"""
import math
import os
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)

SKY_TOP = (0.42, 0.66, 0.92)
SKY_LOW = (0.78, 0.88, 0.97)
HILL = (0.33, 0.58, 0.24)
TRACK = (0.55, 0.42, 0.28)
RED = (0.76, 0.13, 0.10)
CAB = (0.94, 0.94, 0.92)
GLASS = (0.55, 0.68, 0.78)
TYRE = (0.11, 0.11, 0.12)
HUB = (0.62, 0.62, 0.64)
LAMP = (1.0, 0.86, 0.35)


def inside_rounded(x, y, r):
    # The icon's rounded square, corner radius r, in the unit square.
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def hill_top(x):
    return 0.70 - 0.06 * math.sin(x * math.pi * 1.3 + 0.4)


def colour(x, y):
    """The icon's colour at (x, y), y downwards, or None outside it."""
    if not inside_rounded(x, y, 0.18):
        return None
    for cx in (0.31, 0.69):  # wheels, drawn over everything
        d = math.hypot(x - cx, y - 0.655)
        if d <= 0.045:
            return HUB
        if d <= 0.115:
            return TYRE
    if 0.47 <= x <= 0.71 and 0.33 <= y <= 0.43:
        return GLASS
    if 0.42 <= x <= 0.76 and 0.28 <= y <= 0.47:
        return CAB
    if 0.79 <= x <= 0.83 and 0.50 <= y <= 0.55:
        return LAMP
    if 0.15 <= x <= 0.84 and 0.45 <= y <= 0.62:
        return RED
    top = hill_top(x)
    if y >= top:
        # A track of mud across the hill.
        return TRACK if abs(y - (top + 0.12)) < 0.035 else HILL
    t = y / top
    return tuple(a + (b - a) * t for a, b in zip(SKY_TOP, SKY_LOW))


def render(n):
    k = 4 if n < 128 else 2
    rows = []
    for py in range(n):
        row = bytearray([0])  # filter: none
        for px in range(n):
            acc = [0.0, 0.0, 0.0]
            cover = 0
            for sy in range(k):
                for sx in range(k):
                    c = colour((px + (sx + 0.5) / k) / n, (py + (sy + 0.5) / k) / n)
                    if c is not None:
                        cover += 1
                        for i in range(3):
                            acc[i] += c[i]
            if cover:
                row += bytes(round(255 * acc[i] / cover) for i in range(3))
            else:
                row += b"\0\0\0"
            row.append(round(255 * cover / (k * k)))
        rows.append(bytes(row))
    return b"".join(rows)


def png(n, data):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(data, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icons.py OUT_DIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for n in SIZES:
        with open(os.path.join(out, "mudhaul-%d.png" % n), "wb") as f:
            f.write(png(n, render(n)))


if __name__ == "__main__":
    main()
