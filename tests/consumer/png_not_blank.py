#!/usr/bin/env python3
"""Exits 0 when the PNG file holds a picture: at least MIN_COLOURS colours, and no colour
covering more than MAX_SHARE of it (a window drawn blank, or all one colour, fails).
Reads 8-bit RGB and RGBA files, as Qt writes them, with the standard library alone.
  png_not_blank.py FILE.png [MIN_COLOURS [MAX_SHARE]]"""
import collections
import struct
import sys
import zlib


def pixels(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"unsupported PNG: depth {depth}, colour type {colour}, interlace {interlace}")
    step = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * step
    previous, out = bytearray(stride), []
    for y in range(height):
        kind, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - step] if i >= step else 0
            up, corner = previous[i], previous[i - step] if i >= step else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        out.extend(bytes(row[i:i + step]) for i in range(0, stride, step))
        previous = row
    return width, height, out


def main():
    path = sys.argv[1]
    least = int(sys.argv[2]) if len(sys.argv) > 2 else 16
    share = float(sys.argv[3]) if len(sys.argv) > 3 else 0.95
    try:
        width, height, colours = pixels(path)
    except (OSError, ValueError, zlib.error, struct.error, TypeError) as e:
        print(f"{path}: {e}")
        return 1
    counts = collections.Counter(colours)
    top = counts.most_common(1)[0][1] / len(colours) if colours else 1.0
    print(f"{path}: {width}x{height}, {len(counts)} colours, the commonest on {top:.1%}")
    return 0 if len(counts) >= least and top <= share else 1


if __name__ == "__main__":
    sys.exit(main())
