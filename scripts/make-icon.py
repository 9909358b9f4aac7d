#!/usr/bin/env python3
"""Draws the program's icon, a remote control sending a signal: a 32x32 16-colour .ico file for the
window, and PNGs for the desktop in the usual hicolor sizes. Usage: make-icon.py [ICO [HICOLOR-FOLDER]]"""
import os
import struct
import sys
import zlib

# The 16 standard VGA colours, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, GREY, SILVER, RED, YELLOW, WHITE, GREEN, BLUE = 0, 8, 7, 9, 11, 15, 10, 12
SIZE = 32


def draw():
    pixels = [[None] * SIZE for _ in range(SIZE)]  # None is transparent

    def fill(x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                pixels[y][x] = colour

    # Signal waves above the remote.
    for x, y in [(11, 3), (12, 2), (13, 1), (18, 1), (19, 2), (20, 3), (13, 4), (14, 3), (17, 3), (18, 4)]:
        pixels[y][x] = YELLOW
    # The body, outlined, with rounded corners.
    fill(10, 6, 21, 31, BLACK)
    fill(11, 7, 20, 30, GREY)
    for x, y in [(10, 6), (21, 6), (10, 31), (21, 31)]:
        pixels[y][x] = None
    # The infrared window and the power button.
    fill(14, 6, 17, 7, RED)
    fill(12, 9, 13, 10, RED)
    fill(18, 9, 19, 10, GREEN)
    # Three columns of keys, four rows.
    for row in range(4):
        for column in range(3):
            x, y = 12 + 3 * column, 13 + 3 * row
            fill(x, y, x + 1, y + 1, SILVER)
            pixels[y][x] = WHITE
    # A wide key at the bottom.
    fill(12, 26, 19, 28, BLUE)
    return pixels


def ico(pixels):
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    colour_rows, mask_rows = [], []
    for row in reversed(pixels):  # bottom-up
        nibbles = [0 if p is None else p for p in row]
        colour_rows.append(bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, SIZE, 2)))
        bits = "".join("1" if p is None else "0" for p in row)
        mask_rows.append(int(bits, 2).to_bytes(SIZE // 8, "big"))
    image = b"".join(colour_rows) + b"".join(mask_rows)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 4, 0, len(image), 0, 0, 16, 0)
    body = header + palette + image
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(body), 22)
    return directory + body


def scaled(pixels, size):
    """The image at another size: each target pixel averages a 4x4 grid of samples, so that sizes that are
    whole multiples of 32 stay sharp and the others are smoothed evenly. Colours are averaged with their
    opacity, so that transparent pixels do not darken edges."""
    grid = 4
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            total, red, green, blue = 0, 0, 0, 0
            for sy in range(grid):
                for sx in range(grid):
                    p = pixels[(y * grid + sy) * SIZE // (size * grid)][(x * grid + sx) * SIZE // (size * grid)]
                    if p is not None:
                        total += 1
                        red, green, blue = red + PALETTE[p][0], green + PALETTE[p][1], blue + PALETTE[p][2]
            samples = grid * grid
            row.append((0, 0, 0, 0) if total == 0 else
                       (red // total, green // total, blue // total, 255 * total // samples))
        rows.append(row)
    return rows


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\0" + b"".join(bytes(rgba) for rgba in row) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows), len(rows), 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    image = draw()
    data = ico(image)
    assert len(data) == 766, len(data)
    with open(sys.argv[1] if len(sys.argv) > 1 else "window/quorvane.ico", "wb") as out:
        out.write(data)
    hicolor = sys.argv[2] if len(sys.argv) > 2 else "app/icons/hicolor"
    for size in (16, 24, 32, 48, 64, 128, 256):
        folder = os.path.join(hicolor, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "quorvane.png"), "wb") as out:
            out.write(png(scaled(image, size)))
