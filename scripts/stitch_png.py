#!/usr/bin/env python3
"""Puts PNG pictures side by side (or in a grid) into one, with no libraries beyond Python's
own: scripts/screenshots.sh uses it for pictures made of several shots.

    python3 scripts/stitch_png.py OUT.png COLUMNS IN1.png IN2.png ...

Every input must be 8-bit RGBA or RGB, all the same size; the grid fills row by row, and a
row left short is padded with black.
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, color, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or color not in (2, 6) or interlace:
                raise ValueError(path + ": only 8-bit RGB or RGBA, not interlaced")
            channels = 4 if color == 6 else 3
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        if channels == 3:
            rgba = bytearray()
            for x in range(width):
                rgba += line[x * 3:x * 3 + 3] + b"\xff"
            rows.append(rgba)
        else:
            rows.append(line)
        prev = line
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def main(argv):
    if len(argv) < 4:
        print(__doc__)
        return 2
    out, columns, inputs = argv[1], int(argv[2]), argv[3:]
    pictures = [read_png(p) for p in inputs]
    w, h = pictures[0][0], pictures[0][1]
    if any(p[0] != w or p[1] != h for p in pictures):
        print("stitch_png: the pictures differ in size")
        return 1
    grid_rows = (len(pictures) + columns - 1) // columns
    rows = []
    for gy in range(grid_rows):
        for y in range(h):
            line = bytearray()
            for gx in range(columns):
                k = gy * columns + gx
                line += pictures[k][2][y] if k < len(pictures) else bytearray(w * 4)
            rows.append(line)
    write_png(out, w * columns, h * grid_rows, rows)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
