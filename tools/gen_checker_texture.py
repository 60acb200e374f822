#!/usr/bin/env python3
"""Writes assets/Textures/Checker.png: a 64x64 two-colour checker (8x8 squares).

The render fixture scene puts it on a box, so a picture shows at a glance whether textures,
their coordinates and their repeat work: a smeared or single-colour face means they do not.

Usage: tools/gen_checker_texture.py [--check] [--out DIR]   (default: assets/Textures next to this tool)
"""
import os
import sys

from gen_common import run
from pngwrite import rgba_png

SIZE = 64
SQUARE = 8
LIGHT = (236, 228, 206)   # warm cream
DARK = (38, 96, 122)      # deep teal: far from the fixture's red and green, and from grey


def pixels():
    rows = bytearray()
    for y in range(SIZE):
        rows.append(0)  # filter: none
        for x in range(SIZE):
            c = LIGHT if ((x // SQUARE) + (y // SQUARE)) % 2 == 0 else DARK
            rows.extend((c[0], c[1], c[2], 255))
    return bytes(rows)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    return run(__doc__, os.path.join(here, "..", "assets", "Textures"),
               lambda: {"Checker.png": rgba_png(SIZE, SIZE, pixels())})


if __name__ == "__main__":
    sys.exit(main())
