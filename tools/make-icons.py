#!/usr/bin/env python3
"""Draws Quillet's two icons as 16-colour PNG files in Quillet/res/, and puts
each pair of sizes into a Windows icon file (.ico) for the program's resource.

Icon 128 (application): three white cubes lettered M, F and C on a blue ground.
Icon 129 (document type): a page with a turned-down corner, headed DOC1 in red
above grey rules. Each at 32x32 and 16x16, with the standard 16-colour palette.
Run it again only to change the pictures; the PNG files are what the build uses.
"""
import argparse
import os
import struct
import zlib

PALETTE = [0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
           0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF]
BLACK, RED, SILVER, GRAY, BLUE, CLEAR, WHITE, NAVY = 0, 9, 7, 8, 12, 13, 15, 4

GLYPHS = {
    'M': ["X...X", "XX.XX", "X.X.X", "X...X", "X...X"],
    'F': ["XXXX", "X...", "XXX.", "X...", "X..."],
    'C': [".XXX", "X...", "X...", "X...", ".XXX"],
    'D': ["XXX.", "X..X", "X..X", "X..X", "XXX."],
    'O': [".XX.", "X..X", "X..X", "X..X", ".XX."],
    '1': [".X.", "XX.", ".X.", ".X.", "XXX"],
}


def write_png(path, pixels, transparent):
    height, width = len(pixels), len(pixels[0])
    rows = b"".join(
        b"\x00" + bytes((row[x] << 4) | row[x + 1] for x in range(0, width, 2)) for row in pixels)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    plte = b"".join(struct.pack(">I", c)[1:] for c in PALETTE)
    trns = bytes(0 if i == CLEAR else 255 for i in range(16)) if transparent else b""
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0)) +
            chunk(b"PLTE", plte) + (chunk(b"tRNS", trns) if trns else b"") +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as out:
        out.write(data)


def write_ico(path, pngs):
    """An icon file holding the PNG files `pngs` (largest first) as they are:
    Windows reads PNG images in icons since Vista."""
    header = struct.pack("<HHH", 0, 1, len(pngs))
    offset = len(header) + 16 * len(pngs)
    entries, images = b"", b""
    for png in pngs:
        width, height = struct.unpack(">II", png[16:24])
        # Width and height of 256 are written as 0; 16 colours, 4 bits a pixel.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 16, 0, 1, 4,
                               len(png), offset + len(images))
        images += png
    with open(path, "wb") as f:
        f.write(header + entries + images)


def canvas(size, colour):
    return [[colour] * size for _ in range(size)]


def rect(img, x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            img[y][x] = colour


def frame(img, x0, y0, x1, y1, colour):
    for x in range(x0, x1 + 1):
        img[y0][x] = img[y1][x] = colour
    for y in range(y0, y1 + 1):
        img[y][x0] = img[y][x1] = colour


def text(img, x, y, word, colour):
    for ch in word:
        glyph = GLYPHS[ch]
        for dy, line in enumerate(glyph):
            for dx, cell in enumerate(line):
                if cell == "X":
                    img[y + dy][x + dx] = colour
        x += len(glyph[0]) + 1


def cube(img, x, y, size, depth, letter):
    """A cube seen from the front, its top and right faces slanting back."""
    for d in range(1, depth + 1):  # top face
        for i in range(size):
            img[y - d][x + d + i] = SILVER
    for d in range(1, depth + 1):  # right face
        for j in range(size):
            img[y + j - d][x + size - 1 + d] = GRAY
    rect(img, x, y, x + size - 1, y + size - 1, WHITE)
    frame(img, x, y, x + size - 1, y + size - 1, BLACK)
    for d in range(1, depth + 1):  # back edges
        img[y - d][x + d - 1] = BLACK
        img[y + size - 1 - d][x + size - 1 + d] = BLACK
    for i in range(size):
        img[y - depth][x + depth + i - 1] = BLACK
    for j in range(size):
        img[y + j - depth][x + size - 1 + depth] = BLACK
    if letter:
        glyph = GLYPHS[letter]
        gx = x + (size - len(glyph[0])) // 2
        gy = y + (size - len(glyph)) // 2
        text(img, gx, gy, letter, NAVY)


def app_icon(size):
    img = canvas(size, BLUE)
    if size == 32:
        cube(img, 2, 19, 11, 3, "M")
        cube(img, 17, 19, 11, 3, "F")
        cube(img, 9, 5, 11, 3, "C")
    else:
        cube(img, 1, 10, 5, 2, None)
        cube(img, 8, 10, 5, 2, None)
        cube(img, 4, 3, 5, 2, None)
    return img


def doc_icon(size):
    img = canvas(size, CLEAR)
    left, right, top, bottom = (4, 26, 1, 30) if size == 32 else (2, 13, 0, 15)
    corner = 6 if size == 32 else 3
    rect(img, left, top, right, bottom, WHITE)
    frame(img, left, top, right, bottom, BLACK)
    for i in range(corner + 1):  # cut the corner and fold it down
        for j in range(corner - i):
            img[top + i][right - j] = CLEAR
        img[top + i][right - corner + i] = BLACK
        img[top + corner][right - i] = BLACK
        img[top + i][right - corner] = BLACK
    for i in range(1, corner):
        for j in range(1, i + 1):
            img[top + i][right - corner + j] = SILVER if j < i else BLACK
    if size == 32:
        text(img, left + 3, top + 8, "DOC1", RED)
        for y in range(top + 16, bottom - 2, 3):
            rect(img, left + 3, y, right - 3, y, GRAY)
    else:
        rect(img, left + 2, top + 2, left + 6, top + 3, RED)
        for y in range(top + 6, bottom - 1, 2):
            rect(img, left + 2, y, right - 2, y, GRAY)
    return img


def main():
    # No arguments: --help prints the above, anything else is refused (status 2).
    argparse.ArgumentParser(description=__doc__,
                            formatter_class=argparse.RawDescriptionHelpFormatter).parse_args()
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Quillet", "res")
    os.makedirs(out, exist_ok=True)
    for size in (32, 16):
        write_png(os.path.join(out, f"Quillet-{size}.png"), app_icon(size), False)
        write_png(os.path.join(out, f"QuilletDoc-{size}.png"), doc_icon(size), True)
    for name in ("Quillet", "QuilletDoc"):
        pngs = []
        for size in (32, 16):
            with open(os.path.join(out, f"{name}-{size}.png"), "rb") as f:
                pngs.append(f.read())
        write_ico(os.path.join(out, f"{name}.ico"), pngs)


if __name__ == "__main__":
    main()
