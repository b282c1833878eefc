#!/usr/bin/env python3
"""Writes the UI framework's builtin sprites: assets/Sprites/Builtin/White.png (opaque white, for
plain-colour panels and the modal background, tinted by the image colour) and Blank.png (fully
transparent, for invisible hit areas). 8 x 8 pixels each. Run from the repository root:
python3 tools/uisprites/make_builtin_sprites.py
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pngfile import write_png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Sprites", "Builtin")


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "White.png"), 8, 8, bytes((255, 255, 255, 255)) * 64, 4)
    write_png(os.path.join(OUT, "Blank.png"), 8, 8, bytes((255, 255, 255, 0)) * 64, 4)


if __name__ == "__main__":
    main()
