#!/usr/bin/env python3
"""Writes the three rain overlay frames assets/Sprites/rain1.png .. rain3.png.

Each frame is a transparent picture with thin, slanted, pale streaks. The rain mode shows the
frames in turn every 0.1 s over the whole screen, so each frame draws its own set of streaks
(a fixed seed per frame keeps the output byte-identical from run to run).

Usage: tools/gen_rain_sprites.py [--check] [--out DIR]   (default: assets/Sprites next to this tool)
"""
import math
import os
import sys

from gen_common import run
from pngwrite import rgba_png

WIDTH, HEIGHT = 640, 360          # stretched over the 1280x720 canvas: 2 px wide streaks
STREAKS = 260                     # per frame
SLANT = 0.22                      # x shift per pixel down: the wind leans the rain to the left
COLOUR = (205, 215, 230)          # pale blue-grey


class Lcg:
    """A small deterministic generator, so every Python version writes the same bytes."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state

    def uniform(self, lo, hi):
        return lo + (hi - lo) * (self.next() / 0xFFFFFFFF)

    def integer(self, lo, hi):  # [lo, hi)
        return lo + self.next() % (hi - lo)


def frame_pixels(seed):
    alpha = bytearray(WIDTH * HEIGHT)
    rng = Lcg(seed)
    for _ in range(STREAKS):
        x0 = rng.uniform(0, WIDTH + HEIGHT * SLANT)
        y0 = rng.integer(-40, HEIGHT)
        length = rng.integer(14, 46)
        strength = rng.uniform(0.25, 0.7)
        for i in range(length):
            y = y0 + i
            if y < 0 or y >= HEIGHT:
                continue
            # Fades in at the head and out at the tail, like a drop caught mid-fall.
            t = i / (length - 1)
            fade = min(1.0, 4 * t) * min(1.0, 3 * (1 - t) + 0.2)
            fx = x0 - i * SLANT
            xi = math.floor(fx)
            frac = fx - xi
            for dx, weight in ((0, 1 - frac), (1, frac)):
                x = xi + dx
                if 0 <= x < WIDTH:
                    a = int(255 * strength * fade * weight)
                    idx = y * WIDTH + x
                    alpha[idx] = min(255, alpha[idx] + a)
    rows = bytearray()
    for y in range(HEIGHT):
        rows.append(0)  # filter: none
        for x in range(WIDTH):
            a = alpha[y * WIDTH + x]
            if a:
                rows.extend((COLOUR[0], COLOUR[1], COLOUR[2], a))
            else:
                rows.extend((0, 0, 0, 0))
    return bytes(rows)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    return run(__doc__, os.path.join(here, "..", "assets", "Sprites"),
               lambda: {"rain%d.png" % n: rgba_png(WIDTH, HEIGHT, frame_pixels(0x5241494E + n)) for n in (1, 2, 3)})


if __name__ == "__main__":
    sys.exit(main())
