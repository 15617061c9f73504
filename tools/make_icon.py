#!/usr/bin/env python3
"""Writes the runner's icon: 32x32 16 colours, 16x16 16 colours, 32x32 256 colours."""
import struct
import sys

# Standard 16-colour palette (BGR0).
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
# RGB triples; index numbers of the 16-colour palette.
NAVY, GREY, WHITE, YELLOW, GREEN = 4, 8, 15, 11, 10


def pixel(x, y, size):
    """A window with a title bar and a prompt: colour index of the 16-colour palette."""
    s = size / 32.0
    if x < 1 * s or x >= size - 1 * s or y < 2 * s or y >= size - 2 * s:
        return None  # transparent
    if y < 7 * s:
        return NAVY
    if x < 2 * s or x >= size - 2 * s or y >= size - 3 * s:
        return GREY
    # The prompt: a chevron and a line.
    cx, cy = (x - 5 * s) / s, (y - 10 * s) / s
    if 0 <= cx < 8 and 0 <= cy < 12 and abs(cy - 6) <= cx + 0.5 and abs(cy - 6) >= cx - 1.5:
        return GREEN
    if 14 * s <= x < 26 * s and 19 * s <= y < 21 * s:
        return YELLOW
    return WHITE


def image(size, bits):
    colours = 16 if bits == 4 else 256
    palette = [(r, g, b) for (r, g, b) in PALETTE16]
    if colours == 256:
        palette += [(i, i, i) for i in range(240)]
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, bits, 0, 0, 0, 0, 0, 0)
    pal = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in palette)
    row_bytes = ((size * bits + 31) // 32) * 4
    mask_row_bytes = ((size + 31) // 32) * 4
    xor = b''
    andmask = b''
    for y in range(size - 1, -1, -1):  # bottom-up
        indices = []
        mask_bits = []
        for x in range(size):
            p = pixel(x, y, size)
            indices.append(0 if p is None else p)
            mask_bits.append(1 if p is None else 0)
        if bits == 4:
            row = bytes((indices[i] << 4) | indices[i + 1] for i in range(0, size, 2))
        else:
            row = bytes(indices)
        xor += row.ljust(row_bytes, b'\0')
        m = bytearray(mask_row_bytes)
        for x, bit in enumerate(mask_bits):
            if bit:
                m[x // 8] |= 0x80 >> (x % 8)
        andmask += bytes(m)
    return header + pal + xor + andmask, colours


def main(path):
    specs = [(32, 4), (16, 4), (32, 8)]
    images = [image(size, bits) for size, bits in specs]
    out = struct.pack('<HHH', 0, 1, len(specs))
    offset = 6 + 16 * len(specs)
    for (size, bits), (data, colours) in zip(specs, images):
        out += struct.pack('<BBBBHHII', size, size, colours if colours < 256 else 0, 0, 1, bits,
                           len(data), offset)
        offset += len(data)
    out += b''.join(data for data, _ in images)
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main(sys.argv[1])
