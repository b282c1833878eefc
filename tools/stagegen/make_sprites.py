#!/usr/bin/env python3
"""Draws the match's sprites into the root's atlas (assets/Sprites/Atlas/): a simple flag for
every country of the country table (the countdown digits, rank badges and the rest of the
interface art come from tools/uiart/make_ui_art.py). Flags are plain stripe-and-emblem drawings made here, in the
countries' colours. Run from the repository root:  python3 tools/stagegen/make_sprites.py
"""
import math
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pngfile import write_png  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
OUT = os.path.join(ROOT, "Sprites", "Atlas")


def rgb(hexcode):
    return tuple(int(hexcode[i:i + 2], 16) for i in (0, 2, 4))


R, W, B, G, Y, K, O = "D52B1E", "FFFFFF", "1F3A93", "1E8C45", "F7D117", "111111", "F08A24"
LB, DR, DG = "4AA3DF", "8C1D2B", "0E5E3A"

# code: (orientation, stripes, emblem)  orientation h = horizontal bands, v = vertical bands
FLAGS = {
    "cn": ("h", [R], ("star", Y, 0.28, 0.3)), "hk": ("h", [R], ("circle", W, 0.5, 0.5)),
    "mo": ("h", [DG], ("circle", W, 0.5, 0.5)), "sg": ("h", [R, W], ("circle", W, 0.25, 0.25)),
    "my": ("h", [R, W, R, W, R, W, R], ("box", B, 0.0, 0.0)), "us": ("h", [R, W, R, W, R, W, R], ("box", B, 0, 0)),
    "gb": ("h", [B], ("cross", R, 0.5, 0.5)), "ca": ("v", [R, W, W, R], ("star", R, 0.5, 0.5)),
    "au": ("h", [B], ("star", W, 0.7, 0.6)), "nz": ("h", [B], ("star", R, 0.7, 0.5)),
    "ie": ("v", [G, W, O], None), "jp": ("h", [W], ("circle", "BC002D", 0.5, 0.5)),
    "kr": ("h", [W], ("circle", "CD2E3A", 0.5, 0.5)), "es": ("h", ["AA151B", Y, Y, "AA151B"], None),
    "mx": ("v", ["006847", W, "CE1126"], ("circle", "8C5A2B", 0.5, 0.5)), "ar": ("h", [LB, W, LB], ("circle", Y, 0.5, 0.5)),
    "co": ("h", [Y, Y, B, R], None), "cl": ("h", [W, R], ("box", B, 0, 0)), "pe": ("v", [R, W, R], None),
    "br": ("h", ["009C3B"], ("diamond", Y, 0.5, 0.5)), "pt": ("v", ["006600", R, R], ("circle", Y, 0.4, 0.5)),
    "fr": ("v", [B, W, R], None), "be": ("v", [K, Y, R], None), "ch": ("h", [R], ("cross", W, 0.5, 0.5)),
    "de": ("h", [K, R, Y], None), "at": ("h", [R, W, R], None), "ru": ("h", [W, B, R], None),
    "kz": ("h", ["00AFCA"], ("circle", Y, 0.5, 0.5)), "by": ("h", [R, R, G], None), "in": ("h", [O, W, G], ("circle", B, 0.5, 0.5)),
    "ph": ("h", [B, R], ("triangle", W, 0, 0)), "za": ("h", [R, G, B], ("triangle", K, 0, 0)),
    "ng": ("v", [G, W, G], None), "nl": ("h", [R, W, B], None), "se": ("h", ["006AA7"], ("nordic", Y, 0, 0)),
    "no": ("h", ["BA0C2F"], ("nordic", B, 0, 0)), "dk": ("h", ["C8102E"], ("nordic", W, 0, 0)),
    "fi": ("h", [W], ("nordic", "003580", 0, 0)), "it": ("v", ["009246", W, "CE2B37"], None),
    "pl": ("h", [W, "DC143C"], None), "th": ("h", [R, W, B, B, W, R], None), "vn": ("h", ["DA251D"], ("star", Y, 0.5, 0.5)),
    "id": ("h", [R, W], None), "eg": ("h", [R, W, K], ("circle", "C09300", 0.5, 0.5)), "tr": ("h", ["E30A17"], ("circle", W, 0.4, 0.5)),
    "gr": ("h", ["0D5EAF", W, "0D5EAF", W, "0D5EAF", W, "0D5EAF", W, "0D5EAF"], ("box", "0D5EAF", 0, 0)),
    "il": ("h", [W, B, W, W, W, B, W], ("diamond", B, 0.5, 0.5)),
}


def draw_flag(code):
    w, h = 48, 32
    orient, stripes, emblem = FLAGS[code]
    px = [0] * (w * h * 4)
    for y in range(h):
        for x in range(w):
            band = (y * len(stripes) // h) if orient == "h" else (x * len(stripes) // w)
            c = rgb(stripes[band])
            if emblem:
                kind, col, cx, cy = emblem
                u, v = x / w, y / h
                inside = False
                if kind == "circle":
                    inside = (u - cx) ** 2 * (w / h) ** 2 + (v - cy) ** 2 < 0.045
                elif kind == "star":
                    a = math.atan2(v - cy, (u - cx) * w / h)
                    rr = math.hypot((u - cx) * w / h, v - cy)
                    inside = rr < 0.13 + 0.09 * math.cos(5 * a)
                elif kind == "box":
                    inside = u < 0.42 and v < 0.54
                elif kind == "cross":
                    inside = abs(u - cx) < 0.08 or abs(v - cy) < 0.12
                elif kind == "nordic":
                    inside = abs(u - 0.36) < 0.07 or abs(v - 0.5) < 0.1
                elif kind == "diamond":
                    inside = abs(u - cx) * 1.4 + abs(v - cy) < 0.38
                elif kind == "triangle":
                    inside = u < 0.45 * (1 - abs(v - 0.5) * 2)
                if inside:
                    c = rgb(col)
            i = (y * w + x) * 4
            px[i:i + 4] = [c[0], c[1], c[2], 255]
    write_png(os.path.join(OUT, f"flag_{code}.png"), w, h, px, 4)


# 5x7 pixel glyphs for the countdown
def main():
    os.makedirs(OUT, exist_ok=True)
    table = open(os.path.join(ROOT, "Config", "player_country.xml"), encoding="utf-8").read()
    codes = re.findall(r'flag="flag_([a-z]+)"', table)
    for code in codes:
        if code not in FLAGS:
            raise SystemExit(f"no drawing for flag_{code}")
        draw_flag(code)
    print(f"{len(codes)} flags")


if __name__ == "__main__":
    main()
