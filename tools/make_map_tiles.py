#!/usr/bin/env python3
"""Writes the map tiles of the sample data directory: data/land_c<col>_r<row>.bmp.

A stylised landscape under the built-in world: field patchwork, a forest, two lakes,
a small town, roads, the sea to the north and east. Six 24-bit tiles of 128 x 128
pixels, 3 columns x 2 rows, each pixel 6000 world units; data/trainini.txt places them.
Standard library only; the output is the same on every run.

World offsets below are from the base point (1,000,000,000, 1,000,000,000).
"""

import os
import struct
import sys

TILE = 128                 # pixels per tile side
RES = 6000                 # world units per pixel
ORIGIN = (-150000, -200000)  # world offset of the centre of pixel (0, 0) of tile c0_r0
COLUMNS, ROWS = 3, 2

SEA = (40, 80, 150)
BEACH = (214, 200, 150)
LAKE = (60, 110, 170)
SHORE = (120, 150, 110)
ROAD = (120, 118, 112)
ROAD_EDGE = (150, 146, 136)
FOREST = (30, 80, 40)
FIELDS = [(96, 140, 60), (120, 160, 70), (170, 170, 90), (140, 120, 70),
          (80, 125, 55), (190, 180, 110), (110, 150, 80)]
ROOF = [(150, 80, 60), (120, 110, 100), (170, 100, 70)]
TOWN_GROUND = (150, 150, 140)


def noise(x, y, salt=0):
    """A repeatable value 0..255 for an integer grid point."""
    h = (x * 374761393 + y * 668265263 + salt * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return (h ^ (h >> 16)) & 0xFF


def in_ellipse(x, y, cx, cy, rx, ry):
    dx, dy = (x - cx) / rx, (y - cy) / ry
    return dx * dx + dy * dy


def road_distance(x, y):
    """Distance to the nearest road: one east-west, one north-south, one diagonal."""
    d1 = abs(y - 720000)
    d2 = abs(x - 600000)
    # diagonal from (1,250,000, 1,200,000) towards the north-east
    d3 = abs((x - 1250000) + (y - 1200000)) / 1.4142
    return min(d1, d2, d3)


def color_at(x, y):
    # sea to the north and the east, with a beach
    coast = min(y - (-20000) + (noise(x // 60000, 0, 1) - 128) * 60,
                1995000 - x + (noise(0, y // 60000, 2) - 128) * 60)
    if coast < 0:
        return SEA
    if coast < 14000:
        return BEACH
    for cx, cy, rx, ry in ((330000, 520000, 95000, 70000), (830000, 570000, 120000, 60000)):
        e = in_ellipse(x, y, cx, cy, rx, ry)
        if e < 1.0:
            return LAKE
        if e < 1.25:
            return SHORE
    d = road_distance(x, y)
    if d < 5000:
        return ROAD
    if d < 8000:
        return ROAD_EDGE
    # town inside the southern loop: blocks of houses on grey ground
    if 830000 < x < 1220000 and 880000 < y < 1030000:
        bx, by = x // 24000, y // 24000
        if (x % 24000) < 15000 and (y % 24000) < 15000 and noise(bx, by, 3) < 200:
            return ROOF[noise(bx, by, 4) % len(ROOF)]
        return TOWN_GROUND
    # forest inside the eastern loop, speckled
    if in_ellipse(x, y, 1660000, 720000, 150000, 190000) < 1.0:
        shade = noise(x // 6000, y // 6000, 5) // 12
        return (FOREST[0] + shade, FOREST[1] + shade, FOREST[2] + shade)
    # field patchwork, cells of 96,000 x 64,000 with a darker hedge line
    cx, cy = x // 96000, y // 64000
    if x % 96000 < 3000 or y % 64000 < 3000:
        return (70, 100, 50)
    r, g, b = FIELDS[noise(cx, cy, 6) % len(FIELDS)]
    stripe = 8 if (x // 6000 + noise(cx, cy, 7)) % 4 == 0 else 0
    return (r - stripe, g - stripe, b - stripe)


def write_bmp(path, width, height, pixel):
    row_bytes = (width * 3 + 3) & ~3
    size = 54 + row_bytes * height
    out = bytearray(struct.pack('<2sIHHI', b'BM', size, 0, 0, 54))
    out += struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, row_bytes * height,
                       2835, 2835, 0, 0)
    for v in range(height - 1, -1, -1):  # bottom-up rows
        row = bytearray()
        for u in range(width):
            r, g, b = pixel(u, v)
            row += bytes((b, g, r))
        row += bytes(row_bytes - width * 3)
        out += row
    with open(path, 'wb') as f:
        f.write(out)


def main():
    data_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..', 'data')
    for col in range(COLUMNS):
        for row in range(ROWS):
            x0 = ORIGIN[0] + col * TILE * RES
            y0 = ORIGIN[1] + row * TILE * RES
            name = os.path.join(data_dir, 'land_c%d_r%d.bmp' % (col, row))
            write_bmp(name, TILE, TILE, lambda u, v: color_at(x0 + u * RES, y0 + v * RES))
            print(name)


if __name__ == '__main__':
    main()
