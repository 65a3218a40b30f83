#!/usr/bin/env python3
"""Checks a screenshot of the "test-street" scene: not blank, sky above, street below, HUD on top.

Usage: check_screenshot.py FILE.png [WIDTH HEIGHT]
Reads the PNG with a small decoder of our own (zlib + the five row filters), so it needs
nothing beyond python3. Exit 0 when every check holds, 1 otherwise (with the reasons).
"""
import struct
import sys
import zlib


def read_png(path):
    """Returns (width, height, rows) with rows a list of bytearrays of RGB triples."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, header = 8, bytearray(), None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError("no IHDR chunk")
    width, height, depth, color, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(color)
    if depth != 8 or channels is None or interlace != 0:
        raise ValueError("only 8-bit non-interlaced RGB or RGBA is supported")
    raw = zlib.decompress(bytes(idat))
    stride = width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 255
            elif kind != 0:
                raise ValueError("bad row filter %d" % kind)
        prev = line
        if channels == 4:
            rgb = bytearray()
            for x in range(width):
                rgb += line[x * 4:x * 4 + 3]
            rows.append(rgb)
        else:
            rows.append(line)
    return width, height, rows


def region_mean(rows, width, height, x0, x1, y0, y1):
    """Mean RGB over a region given in fractions of the picture (y from the top)."""
    xs = range(int(x0 * width), max(int(x1 * width), int(x0 * width) + 1))
    ys = range(int(y0 * height), max(int(y1 * height), int(y0 * height) + 1))
    total, n = [0, 0, 0], 0
    for y in ys:
        row = rows[y]
        for x in xs:
            for k in range(3):
                total[k] += row[x * 3 + k]
            n += 1
    return [t / n for t in total]


def main(argv):
    if len(argv) not in (2, 4):
        print(__doc__.strip())
        return 2
    width, height, rows = read_png(argv[1])
    problems = []
    if len(argv) == 4 and (width, height) != (int(argv[2]), int(argv[3])):
        problems.append("size is %dx%d, expected %sx%s" % (width, height, argv[2], argv[3]))

    # Not blank: many colours and real contrast.
    colours, lum = set(), []
    for y in range(0, height, 4):
        row = rows[y]
        for x in range(0, width, 4):
            r, g, b = row[x * 3], row[x * 3 + 1], row[x * 3 + 2]
            colours.add((r >> 3, g >> 3, b >> 3))
            lum.append(0.3 * r + 0.59 * g + 0.11 * b)
    mean = sum(lum) / len(lum)
    spread = (sum((v - mean) ** 2 for v in lum) / len(lum)) ** 0.5
    if len(colours) < 64:
        problems.append("only %d distinct colours: the picture looks blank" % len(colours))
    if spread < 12:
        problems.append("brightness spread %.1f is too small: the picture looks blank" % spread)

    # The sky shows above the street's middle, the cobbled street at the bottom middle.
    sky = region_mean(rows, width, height, 0.40, 0.60, 0.10, 0.16)
    street = region_mean(rows, width, height, 0.35, 0.65, 0.80, 0.95)
    if not (sky[2] - sky[0] > street[2] - street[0] + 40):
        problems.append("the top is not sky-coloured: sky %s vs street %s" % (fmt(sky), fmt(street)))
    if not (sum(sky) / 3 > 110):
        problems.append("the sky is too dark: %s" % fmt(sky))
    if not (street[0] > street[2] + 30 and street[0] > 90):
        problems.append("the bottom is not the warm street: %s" % fmt(street))

    # The HUD title ("Bazaar Runner", cream) stands at the top left.
    bright = 0
    for y in range(int(0.02 * height), int(0.07 * height)):
        row = rows[y]
        for x in range(int(0.03 * width), int(0.55 * width)):
            if row[x * 3] > 225 and row[x * 3 + 1] > 200 and row[x * 3 + 2] > 140 and row[x * 3] > row[x * 3 + 2] + 15:
                bright += 1
    if bright < 60:
        problems.append("no HUD title at the top left (%d bright pixels)" % bright)

    print("screenshot %dx%d: %d colours, spread %.1f, sky %s, street %s, title pixels %d"
          % (width, height, len(colours), spread, fmt(sky), fmt(street), bright))
    for p in problems:
        print("FAIL: " + p)
    return 1 if problems else 0


def fmt(c):
    return "(%d, %d, %d)" % tuple(int(v) for v in c)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
