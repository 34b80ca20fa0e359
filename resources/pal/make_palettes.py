#!/usr/bin/env python3
"""Writes the eight shipped waterfall palettes (pal1.pal .. pal8.pal, RIFF
palette files of 256 entries) and the template bitmaps in Lum/: the legend
strip pal.bmp (48 x 256), the slot preview template temp.bmp (81 x 17, indices
rising from left to right) and the stored previews 1.bmp .. 8.bmp.

Run from this folder; the output is committed, so the build needs no Python."""

import math
import struct


def clamp(v):
    return max(0, min(255, int(round(v))))


def ramp(stops):
    """Piecewise-linear colours through (index, (r, g, b)) stops."""
    out = []
    for i in range(256):
        for (a, ca), (b, cb) in zip(stops, stops[1:]):
            if a <= i <= b:
                t = 0 if b == a else (i - a) / (b - a)
                out.append(tuple(clamp(x + (y - x) * t) for x, y in zip(ca, cb)))
                break
    return out


def rainbow():
    out = []
    for i in range(256):
        h = (1.0 - i / 255.0) * 270.0  # violet at 0 ... red at 255
        c, x = 1.0, 1.0 - abs((h / 60.0) % 2 - 1)
        r, g, b = [(c, x, 0), (x, c, 0), (0, c, x), (0, x, c), (x, 0, c), (c, 0, x)][int(h // 60) % 6]
        out.append((clamp(r * 255), clamp(g * 255), clamp(b * 255)))
    return out


PALETTES = [
    ("pal1.pal", ramp([(0, (0, 0, 0)), (255, (255, 255, 255))])),                      # grey
    ("pal2.pal", ramp([(0, (255, 255, 255)), (255, (0, 0, 0))])),                      # inverted grey
    ("pal3.pal", ramp([(0, (0, 0, 160)), (64, (40, 80, 255)), (127, (255, 255, 255)),
                       (128, (255, 255, 255)), (191, (255, 80, 40)), (255, (160, 0, 0))])),  # blue-white-red
    ("pal4.pal", ramp([(0, (0, 0, 128)), (32, (0, 0, 255)), (96, (0, 255, 255)),
                       (160, (255, 255, 0)), (224, (255, 0, 0)), (255, (128, 0, 0))])),     # jet-like
    ("pal5.pal", ramp([(0, (0, 0, 0)), (96, (255, 0, 0)), (192, (255, 255, 0)),
                       (255, (255, 255, 255))])),                                          # hot
    ("pal6.pal", rainbow()),                                                               # rainbow
    ("pal7.pal", ramp([(0, (0, 0, 77)), (64, (0, 0, 255)), (127, (255, 255, 255)),
                       (191, (255, 0, 0)), (255, (128, 0, 0))])),                          # seismic
    ("pal8.pal", ramp([(0, (0, 0, 0)), (200, (255, 159, 101)), (255, (255, 199, 127))])),  # copper
]
assert all(len(p) == 256 for _, p in PALETTES)


def riff_pal(colours):
    entries = b"".join(struct.pack("<BBBB", r, g, b, 0) for r, g, b in colours)
    data = struct.pack("<HH", 0x0300, 256) + entries
    body = b"PAL " + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def bmp8(width, height, colours, pixel):
    """8-bit bottom-up bitmap; pixel(x, y) gives the index, y = 0 the bottom row."""
    stride = (width + 3) // 4 * 4
    rows = b"".join(bytes(pixel(x, y) for x in range(width)) + bytes(stride - width) for y in range(height))
    header = struct.pack("<2sIHHI", b"BM", 0, 0, 0, 1078)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, 0, 2835, 2835, 0, 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in colours)
    return header + info + table + rows


def preview(colours):
    return bmp8(81, 17, colours, lambda x, y: min(255, x * 256 // 81))


for name, colours in PALETTES:
    with open(name, "wb") as f:
        f.write(riff_pal(colours))
grey = PALETTES[0][1]
with open("Lum/pal.bmp", "wb") as f:
    f.write(bmp8(48, 256, grey, lambda x, y: y))
with open("Lum/temp.bmp", "wb") as f:
    f.write(preview(grey))
for k, (_, colours) in enumerate(PALETTES, start=1):
    with open(f"Lum/{k}.bmp", "wb") as f:
        f.write(preview(colours))
