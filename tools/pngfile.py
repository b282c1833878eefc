"""The PNG writer the art generators share: 8-bit RGB or RGBA pixels, rows unfiltered,
deflated at level 9, so the same pixels always give the same bytes (the outputs are committed).
"""
import struct
import zlib


def _chunk(tag, data):
    return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)


def write_png(path, w, h, pixels, channels):
    """Writes `pixels` (w * h * channels bytes, rows top first; channels 3 = RGB, 4 = RGBA)."""
    colour_type = {3: 2, 4: 6}[channels]
    row = w * channels
    raw = b"".join(b"\x00" + bytes(pixels[y * row:(y + 1) * row]) for y in range(h))
    data = b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0))
    data += _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)
