#!/usr/bin/env python3
"""Makes the small copies of the game's pictures kept in docs/screenshots/: each input PNG (8-bit
RGB or RGBA, as the game and the picture tests write them) is scaled down by a whole factor
(averaging each block of pixels), the inputs are set side by side in a grid when there are
several, and the result is written with a palette of at most 256 colours (median cut), which
keeps a page picture at a few tens of KB.

    python3 tools/shots/shrink_png.py --scale 3 OUT.png IN.png [IN2.png ...] [--cols N]

Only the standard library; no other picture tool is needed.
"""
import argparse
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def read_png(path):
    """(width, height, rows of RGB bytes) of an 8-bit, non-interlaced RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(SIGNATURE):
        sys.exit(f"{path}: not a PNG")
    at, idat, head = 8, [], None
    while at < len(data):
        size, tag = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + size]
        if tag == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif tag == b"IDAT":
            idat.append(body)
        at += 12 + size
    if not head:
        sys.exit(f"{path}: no header")
    w, h, depth, colour, _, _, interlace = head
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit(f"{path}: only 8-bit RGB/RGBA without interlacing is read")
    step = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(b"".join(idat)), w * step
    rows, prior = [], bytearray(stride)
    for y in range(h):
        kind, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(step, stride):
                row[i] = (row[i] + row[i - step]) & 255
        elif kind == 2:
            for i in range(stride):
                row[i] = (row[i] + prior[i]) & 255
        elif kind == 3:
            for i in range(stride):
                row[i] = (row[i] + (((row[i - step] if i >= step else 0) + prior[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = row[i - step] if i >= step else 0
                b, c = prior[i], prior[i - step] if i >= step else 0
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prior = row
        if step == 4:
            row = bytearray(v for i, v in enumerate(row) if i % 4 != 3)
        rows.append(row)
    return w, h, rows


def shrink(w, h, rows, k):
    """Averages each k x k block."""
    ow, oh = w // k, h // k
    out = []
    for oy in range(oh):
        sums = [0] * (ow * 3)
        for y in range(oy * k, oy * k + k):
            row = rows[y]
            for ox in range(ow):
                base = ox * k * 3
                for dx in range(k):
                    p = base + dx * 3
                    sums[ox * 3] += row[p]
                    sums[ox * 3 + 1] += row[p + 1]
                    sums[ox * 3 + 2] += row[p + 2]
        n = k * k
        out.append(bytearray((s + n // 2) // n for s in sums))
    return ow, oh, out


def palette_of(rows, colours):
    """Median cut over the colours (5 bits a channel): the palette and a map from each 15-bit
    colour to its palette index."""
    counts = {}
    for row in rows:
        for i in range(0, len(row), 3):
            key = ((row[i] >> 3) << 10) | ((row[i + 1] >> 3) << 5) | (row[i + 2] >> 3)
            counts[key] = counts.get(key, 0) + 1
    boxes = [list(counts.items())]

    def spread(box):
        chans = [[(k >> s) & 31 for k, _ in box] for s in (10, 5, 0)]
        return max(range(3), key=lambda c: max(chans[c]) - min(chans[c])), max(max(c) - min(c) for c in chans)

    while len(boxes) < colours:
        splittable = [b for b in boxes if len(b) > 1]
        if not splittable:
            break
        box = max(splittable, key=lambda b: sum(n for _, n in b) * (spread(b)[1] + 1))
        chan = spread(box)[0]
        shift = (10, 5, 0)[chan]
        box.sort(key=lambda kn: (kn[0] >> shift) & 31)
        total, acc, cut = sum(n for _, n in box), 0, 1
        for i, (_, n) in enumerate(box):
            acc += n
            if acc * 2 >= total:
                cut = min(max(i + 1, 1), len(box) - 1)
                break
        boxes.remove(box)
        boxes += [box[:cut], box[cut:]]
    palette, index = bytearray(), {}
    for i, box in enumerate(boxes):
        total = sum(n for _, n in box)
        for s in (10, 5, 0):
            palette.append(min(255, round(sum((((k >> s) & 31) * 8 + 4) * n for k, n in box) / total)))
        for k, _ in box:
            index[k] = i
    return palette, index


def chunk(tag, body):
    return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)


def write_palette_png(path, w, h, rows, colours=256):
    palette, index = palette_of(rows, colours)
    raw = bytearray()
    for row in rows:
        raw.append(0)
        raw += bytes(index[((row[i] >> 3) << 10) | ((row[i + 1] >> 3) << 5) | (row[i + 2] >> 3)]
                     for i in range(0, len(row), 3))
    with open(path, "wb") as f:
        f.write(SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0)) +
                chunk(b"PLTE", bytes(palette)) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("out")
    ap.add_argument("inputs", nargs="+")
    ap.add_argument("--scale", type=int, default=2, help="shrink by this whole factor (default 2)")
    ap.add_argument("--cols", type=int, default=0, help="columns of the grid (default: all in one row)")
    ap.add_argument("--colours", type=int, default=256)
    args = ap.parse_args()
    pics = [shrink(*read_png(p), max(1, args.scale)) for p in args.inputs]
    cols = args.cols or len(pics)
    cw, ch = max(p[0] for p in pics), max(p[1] for p in pics)
    gap = 8 if len(pics) > 1 else 0
    nrows = (len(pics) + cols - 1) // cols
    w, h = cols * cw + (cols - 1) * gap, nrows * ch + (nrows - 1) * gap
    canvas = [bytearray(b"\xff" * (w * 3)) for _ in range(h)]
    for n, (pw, ph, rows) in enumerate(pics):
        x0, y0 = (n % cols) * (cw + gap), (n // cols) * (ch + gap)
        for y in range(ph):
            canvas[y0 + y][x0 * 3:(x0 + pw) * 3] = rows[y]
    write_palette_png(args.out, w, h, canvas, args.colours)


if __name__ == "__main__":
    main()
