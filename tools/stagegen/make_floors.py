#!/usr/bin/env python3
"""Draws the stage floors' patterns into assets/Sprites/Floors/: one seamless tile per stage look
(tatami mats, lawn, beach ripples, dunes, snow, night paving, lava cracks, candy stripes, deck
plates, roof tiles, rink ice, jungle moss, arena gold). Each tile wraps at its edges, so the
floor material repeats it (make_content.py sets the tile's size in world units per stage).

Run from the repository root:  python3 tools/stagegen/make_floors.py [--out ASSETS_DIR]
The output is committed; run it again after changing a pattern here.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pngfile import write_png  # noqa: E402

SIZE = 128


def rgb(h):
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def shade(c, k):
    return tuple(max(0.0, min(1.0, x * k)) for x in c)


def hash2(ix, iy, seed=0):
    n = (ix * 374761393 + iy * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


def noise(u, v, cells, seed=0):
    """Smooth value noise that wraps every `cells` cells (u, v in [0, 1))."""
    x, y = u * cells, v * cells
    ix, iy = int(math.floor(x)), int(math.floor(y))
    fx, fy = x - ix, y - iy
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def h(a, b):
        return hash2(a % cells, b % cells, seed)

    top = h(ix, iy) + (h(ix + 1, iy) - h(ix, iy)) * fx
    bot = h(ix, iy + 1) + (h(ix + 1, iy + 1) - h(ix, iy + 1)) * fx
    return top + (bot - top) * fy


def fbm(u, v, base, seed=0):
    return 0.5 * noise(u, v, base, seed) + 0.3 * noise(u, v, base * 2, seed + 1) + 0.2 * noise(u, v, base * 4, seed + 2)


def cells_edge(u, v, n, seed):
    """Distance to the nearest cell border of a wrapping Voronoi pattern with n x n cells."""
    x, y = u * n, v * n
    ix, iy = int(math.floor(x)), int(math.floor(y))
    d1 = d2 = 9.0
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            cx, cy = ix + dx, iy + dy
            px = cx + 0.15 + 0.7 * hash2(cx % n, cy % n, seed)
            py = cy + 0.15 + 0.7 * hash2(cx % n, cy % n, seed + 7)
            d = math.hypot(px - x, py - y)
            if d < d1:
                d1, d2 = d, d1
            elif d < d2:
                d2 = d
    return d2 - d1


def line(d, width):
    """1 on a line of half-width `width` (in tile units) at distance d, soft at its edge."""
    px = 1.0 / SIZE
    return max(0.0, min(1.0, (width + px - abs(d)) / (2 * px)))


# [SECTION] Patterns: each maps a point of the tile (u, v in [0, 1)) to a colour.

def tatami(u, v):
    straw, border = rgb("#D8CB86"), rgb("#3F5F36")
    c = shade(straw, 0.94 + 0.06 * math.sin(v * SIZE * math.pi / 2))  # the weave
    row = int(v * 2)
    x = (u + (0.5 if row % 2 else 0.0)) % 1.0
    d = min(abs(v * 2 - round(v * 2)) / 2, abs(x - round(x)))
    return mix(c, border, line(d, 0.012))


def lawn(u, v):
    dark, light = rgb("#4E9A3E"), rgb("#7CC864")
    stripe = 0.5 + 0.5 * math.cos(2 * math.pi * (u * 2))
    c = mix(dark, light, 0.35 * stripe + 0.65 * fbm(u, v, 8, 3))
    return c


def beach(u, v):
    sand, wet = rgb("#F0DDA0"), rgb("#D9BE7A")
    w = math.sin(2 * math.pi * (v * 6 + 0.15 * math.sin(2 * math.pi * u * 2)))
    return mix(sand, wet, 0.25 + 0.35 * max(0.0, w) ** 4 + 0.2 * fbm(u, v, 16, 5))


def dunes(u, v):
    light, dark = rgb("#F2B66A"), rgb("#C57A3A")
    w = math.sin(2 * math.pi * (v * 3 + 0.3 * math.sin(2 * math.pi * (u + 0.2 * fbm(u, v, 4, 9)))))
    return mix(light, dark, 0.2 + 0.45 * (0.5 + 0.5 * w) ** 3 + 0.15 * fbm(u, v, 16, 2))


def snow(u, v):
    white, blue = rgb("#F7FAFF"), rgb("#C9D8EE")
    c = mix(white, blue, 0.55 * fbm(u, v, 8, 11))
    if hash2(int(u * SIZE), int(v * SIZE), 4) > 0.985:
        c = (1.0, 1.0, 1.0)
    return c


def paving(u, v):
    grout, stone = rgb("#3A3F52"), rgb("#8A90A8")
    n = 4
    row = int(v * n)
    x = u * n + (0.5 if row % 2 else 0.0)
    col = int(math.floor(x))
    k = 0.8 + 0.35 * hash2(col % n, row, 21)
    c = shade(stone, k * (0.92 + 0.08 * noise(u, v, 32, 6)))
    d = min(abs(v * n - round(v * n)), abs(x - round(x))) / n
    return mix(c, grout, line(d, 0.01))


def lava(u, v):
    rock, glow = rgb("#3A2A28"), rgb("#FF7A1E")
    c = shade(rock, 0.85 + 0.3 * fbm(u, v, 8, 13))
    e = cells_edge(u, v, 5, 17)
    return mix(c, glow, max(0.0, 1.0 - e / 0.12) ** 1.4)


def candy(u, v):
    pink, white = rgb("#F58CB8"), rgb("#FFF2F7")
    s = (u + v) * 4 % 1.0
    return mix(pink, white, line(s - 0.5, 0.22) * 0.95)


def deck(u, v):
    plate, seam, glow = rgb("#4A5068"), rgb("#232638"), rgb("#5AE6FF")
    n = 2
    c = shade(plate, 0.9 + 0.12 * hash2(int(u * n), int(v * n), 31) + 0.05 * noise(u, v, 32, 8))
    d = min(abs(u * n - round(u * n)), abs(v * n - round(v * n))) / n
    c = mix(c, seam, line(d, 0.012))
    c = mix(c, glow, line(d, 0.004) * 0.9)
    for cx, cy in ((0.08, 0.08), (0.42, 0.08), (0.08, 0.42), (0.42, 0.42)):
        for ox in (0.0, 0.5):
            for oy in (0.0, 0.5):
                if math.hypot(u - cx - ox, v - cy - oy) < 0.012:
                    c = rgb("#9AA2C0")
    return c


def roof(u, v):
    tile, shadow = rgb("#B45A3C"), rgb("#5A2418")
    n = 4
    row = int(v * n)
    x = u * n + (0.5 if row % 2 else 0.0)
    fx = x - math.floor(x) - 0.5
    fy = v * n - row
    # A rounded tile end at the bottom of every tile, darker towards its top.
    edge = fy - (1.0 - 0.35 * math.sqrt(max(0.0, 0.25 - fx * fx)) * 2)
    c = shade(tile, 0.75 + 0.3 * fy + 0.08 * hash2(int(math.floor(x)) % n, row, 41))
    return mix(c, shadow, line(edge / n, 0.008))


def rink(u, v):
    ice, scratch = rgb("#D6F0FA"), rgb("#FFFFFF")
    c = mix(ice, rgb("#B4DDF0"), 0.5 * fbm(u, v, 4, 19))
    for k in range(6):
        cx, cy, r = hash2(k, 1, 50), hash2(k, 2, 50), 0.2 + 0.3 * hash2(k, 3, 50)
        for ox in (-1, 0, 1):
            for oy in (-1, 0, 1):
                d = math.hypot(u - cx - ox, v - cy - oy) - r
                if abs(d) < 0.01 and (math.atan2(v - cy - oy, u - cx - ox) + k) % 3.0 < 1.2:
                    c = mix(c, scratch, line(d, 0.003) * 0.8)
    return c


def moss(u, v):
    stone, green, dark = rgb("#7A8A6A"), rgb("#4E8A3A"), rgb("#2E4A26")
    e = cells_edge(u, v, 4, 23)
    c = mix(stone, green, min(1.0, 1.4 * fbm(u, v, 8, 29)))
    return mix(c, dark, line(e, 0.02) * 0.8)


def gold(u, v):
    a, b, rim = rgb("#F2C94A"), rgb("#D9A830"), rgb("#FFF0B0")
    n = 4
    x, y = u * n, v * n
    d = abs((x - math.floor(x)) - 0.5) + abs((y - math.floor(y)) - 0.5)  # diamonds
    c = a if d < 0.5 else b
    c = shade(c, 0.94 + 0.08 * noise(u, v, 16, 37))
    return mix(c, rim, line((d - 0.5) / n, 0.006))


PATTERNS = {
    "tatami": tatami, "lawn": lawn, "beach": beach, "dunes": dunes, "snow": snow, "paving": paving,
    "lava": lava, "candy": candy, "deck": deck, "roof": roof, "rink": rink, "moss": moss, "gold": gold,
}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    if len(sys.argv) == 3 and sys.argv[1] == "--out":
        root = sys.argv[2]
    elif len(sys.argv) != 1:
        sys.exit("usage: make_floors.py [--out ASSETS_DIR]")
    out = os.path.join(root, "Sprites", "Floors")
    os.makedirs(out, exist_ok=True)
    for name, f in PATTERNS.items():
        px = bytearray()
        for y in range(SIZE):
            for x in range(SIZE):
                c = f((x + 0.5) / SIZE, (y + 0.5) / SIZE)
                px += bytes(int(round(max(0.0, min(1.0, ch)) * 255)) for ch in c)
        write_png(os.path.join(out, f"{name}.png"), SIZE, SIZE, px, 3)
        print(f"floor {name}")


if __name__ == "__main__":
    sys.exit(main())
