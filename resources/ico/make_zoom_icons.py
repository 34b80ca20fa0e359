# Draws the time view's zoom-mode pictures (a magnifier with + or -) as 16x16
# 32-bit icons, supersampled, and writes them as BMP-based .ico files.
import math, struct, sys

def coverage(px, py, shapes, n=4):
    out = None
    for sx in range(n):
        for sy in range(n):
            x = px + (sx + 0.5) / n
            y = py + (sy + 0.5) / n
            c = None
            for test, colour in shapes:
                if test(x, y):
                    c = colour
            if c is not None:
                out = (out or []) + [c]
    return out, n * n

def seg(ax, ay, bx, by, w):
    def t(x, y):
        dx, dy = bx - ax, by - ay
        l2 = dx * dx + dy * dy
        u = max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / l2))
        qx, qy = ax + u * dx, ay + u * dy
        return (x - qx) ** 2 + (y - qy) ** 2 <= (w / 2) ** 2
    return t

def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r

def ring(cx, cy, r, w):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= w / 2

def icon(plus):
    ink = (40, 40, 40)
    glass = (220, 235, 255)
    shapes = [(disc(6.5, 6.5, 4.6), glass), (ring(6.5, 6.5, 4.6, 1.4), ink),
              (seg(10, 10, 14.5, 14.5, 2.4), ink), (seg(4.3, 6.5, 8.7, 6.5, 1.3), ink)]
    if plus:
        shapes.append((seg(6.5, 4.3, 6.5, 8.7, 1.3), ink))
    rows = []
    for py in range(15, -1, -1):  # bottom-up
        row = b""
        for px in range(16):
            cols, total = coverage(px, py, shapes)
            if not cols:
                row += bytes((0, 0, 0, 0))
                continue
            r = sum(c[0] for c in cols) // len(cols)
            g = sum(c[1] for c in cols) // len(cols)
            b = sum(c[2] for c in cols) // len(cols)
            a = 255 * len(cols) // total
            row += bytes((b, g, r, a))
        rows.append(row)
    pixels = b"".join(rows)
    mask = bytes(4 * 16)  # AND mask: all opaque, alpha decides
    header = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + pixels + mask
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 16, 16, 0, 0, 1, 32, len(image), 22) + image

for name, plus in (("zoom_plus.ico", True), ("zoom_minus.ico", False)):
    with open(sys.argv[1] + "/" + name, "wb") as f:
        f.write(icon(plus))
