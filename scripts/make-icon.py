#!/usr/bin/env python3
"""Draws the program's icon, a remote control sending a signal: a 32x32 16-colour XPM for the
window, and PNGs for the desktop in the usual hicolor sizes. 16, 24 and 48 pixels are drawn for their own
grid, so that every edge falls on a whole pixel; 64, 128 and 256 are the 32-pixel picture enlarged by
whole numbers. Usage: make-icon.py [XPM [HICOLOR-FOLDER]]"""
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


def canvas(size):
    pixels = [[None] * size for _ in range(size)]  # None is transparent

    def fill(x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                pixels[y][x] = colour
    return pixels, fill


def remote(size, waves, body, window, power, keys, wide):
    """The remote at another size, from the places of its parts: body (x0, y0, x1, y1) outlined in black
    with its corners cut; the infrared window on its top edge; the red and green buttons (x, y, width,
    height each); keys (x, y, key size, step, columns, rows), each lit at its top-left pixel; the wide key."""
    pixels, fill = canvas(size)
    for x, y in waves:
        pixels[y][x] = YELLOW
    x0, y0, x1, y1 = body
    fill(x0, y0, x1, y1, BLACK)
    fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1, GREY)
    for x, y in [(x0, y0), (x1, y0), (x0, y1), (x1, y1)]:
        pixels[y][x] = None
    fill(*window, RED)
    for (x, y, w, h), colour in zip(power, (RED, GREEN)):
        fill(x, y, x + w - 1, y + h - 1, colour)
    kx, ky, key, step, columns, rows = keys
    for row in range(rows):
        for column in range(columns):
            x, y = kx + step * column, ky + step * row
            fill(x, y, x + key - 1, y + key - 1, SILVER)
            if key > 1:
                pixels[y][x] = WHITE
    fill(*wide, BLUE)
    return pixels


def draw16():
    return remote(16, waves=[(5, 2), (6, 1), (9, 1), (10, 2)], body=(4, 4, 11, 15), window=(7, 4, 8, 4),
                  power=[(5, 6, 1, 1), (10, 6, 1, 1)], keys=(5, 8, 1, 2, 3, 2), wide=(6, 12, 9, 13))


def draw24():
    return remote(24, waves=[(8, 2), (9, 1), (14, 1), (15, 2), (10, 3), (13, 3)], body=(6, 5, 17, 23),
                  window=(10, 5, 13, 5), power=[(8, 7, 2, 1), (14, 7, 2, 1)], keys=(8, 10, 2, 3, 3, 3),
                  wide=(8, 19, 15, 20))


def draw48():
    waves = [(15, 5), (16, 4), (17, 3), (18, 2), (19, 2), (28, 2), (29, 2), (30, 3), (31, 4), (32, 5),
             (19, 6), (20, 5), (21, 5), (26, 5), (27, 5), (28, 6)]
    return remote(48, waves=waves, body=(15, 9, 32, 47), window=(21, 9, 26, 10),
                  power=[(18, 13, 3, 2), (27, 13, 3, 2)], keys=(18, 19, 3, 4, 3, 4), wide=(18, 39, 29, 43))


def draw():
    pixels, fill = canvas(SIZE)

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


def xpm(pixels):
    """The window's icon as XPM source, which the toolkit reads without an image decoder or a plugin."""
    symbols = ".#abcdefghijklmn"
    used = sorted({p for row in pixels for p in row if p is not None})
    symbol = {None: " ", **{colour: symbols[i] for i, colour in enumerate(used)}}
    lines = [f"{SIZE} {SIZE} {len(symbol)} 1", "  c None"]
    lines += [f"{symbol[colour]} c #{r:02X}{g:02X}{b:02X}" for colour in used for r, g, b in [PALETTE[colour]]]
    lines += ["".join(symbol[p] for p in row) for row in pixels]
    body = ",\n".join(f'    "{line}"' for line in lines)
    return f"/* XPM */\nstatic const char *const quorvaneIcon[] = {{\n{body}\n}};\n"


def scaled(pixels, size):
    """The image at `size`: each target pixel averages a 4x4 grid of samples, so that a size that is a whole
    multiple of the image's stays sharp, and the image's own size gives it unchanged. Colours are averaged
    with their opacity, so that transparent pixels do not darken edges."""
    grid = 4
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            total, red, green, blue = 0, 0, 0, 0
            for sy in range(grid):
                for sx in range(grid):
                    source = len(pixels)
                    p = pixels[(y * grid + sy) * source // (size * grid)][(x * grid + sx) * source // (size * grid)]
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
    with open(sys.argv[1] if len(sys.argv) > 1 else "window/quorvaneicon.xpm", "w") as out:
        out.write(xpm(image))
    hicolor = sys.argv[2] if len(sys.argv) > 2 else "app/icons/hicolor"
    drawn = {16: draw16(), 24: draw24(), 32: image, 48: draw48()}
    for size in (16, 24, 32, 48, 64, 128, 256):
        folder = os.path.join(hicolor, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "quorvane.png"), "wb") as out:
            out.write(png(scaled(drawn.get(size, image), size)))
