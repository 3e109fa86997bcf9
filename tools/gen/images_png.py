"""The PNG files the image generators write, in pure Python (zlib, struct).

Every row is stored unfiltered (PNG filter type 0). The game decodes all of its
pictures while it loads, and undoing the Sub/Up/Paeth filters that an encoder
picks row by row is about half of that decoding work; unfiltered rows cost
about a tenth more bytes. No time or text chunk is written, so the same pixels
always give the same bytes.
"""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def _chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data
            + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def encode_rgba(width, height, rgba):
    """8-bit RGBA pixels (width * height * 4 bytes, row by row) -> PNG bytes."""
    stride = width * 4
    if width < 1 or height < 1 or len(rgba) != stride * height:
        raise ValueError("pixels do not match %dx%d" % (width, height))
    rows = b"".join(b"\x00" + rgba[y * stride:(y + 1) * stride] for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (SIGNATURE + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(rows, 9))
            + _chunk(b"IEND", b""))


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode_rgba(data):
    """An 8-bit RGBA, non-interlaced PNG (as the generators wrote it before)
    -> (width, height, pixels). Used to rewrite committed pictures unchanged."""
    if data[:8] != SIGNATURE:
        raise ValueError("not a PNG")
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 6, 0):
                raise ValueError("not 8-bit RGBA without interlacing")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    out = bytearray(stride * height)
    prior = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prior[i]
            c = prior[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + _paeth(a, b, c)) & 0xFF
            elif kind != 0:
                raise ValueError("unknown filter %d" % kind)
        out[y * stride:(y + 1) * stride] = line
        prior = line
    return width, height, bytes(out)


if __name__ == "__main__":
    # Rewrites the PNG files named on the command line as encode_rgba writes
    # them; the pixels stay the same.
    import sys
    for path in sys.argv[1:]:
        with open(path, "rb") as f:
            w, h, pixels = decode_rgba(f.read())
        encoded = encode_rgba(w, h, pixels)
        if decode_rgba(encoded) != (w, h, pixels):
            raise SystemExit("%s: the rewrite changed its pixels" % path)
        with open(path, "wb") as f:
            f.write(encoded)
        print("%-20s %dx%d" % (path, w, h))
