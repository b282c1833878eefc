#!/usr/bin/env python3
"""Writes the UI framework's builtin sprites: assets/Sprites/Builtin/White.png (opaque white, for
plain-colour panels and the modal background, tinted by the image colour) and Blank.png (fully
transparent, for invisible hit areas). 8 x 8 pixels each. Run from the repository root:
python3 tools/uisprites/make_builtin_sprites.py
"""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Sprites", "Builtin")


def png(path, w, h, rgba):
    raw = b"".join(b"\x00" + bytes(rgba) * w for _ in range(h))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    png(os.path.join(OUT, "White.png"), 8, 8, (255, 255, 255, 255))
    png(os.path.join(OUT, "Blank.png"), 8, 8, (255, 255, 255, 0))


if __name__ == "__main__":
    main()
