#!/usr/bin/env python3
"""Writes the desktop icon dist/oncoming.png (256x256): a road running into the distance at dusk,
its centre line, and a yellow car coming at the viewer, in the game's colours.

    python3 tools/gen_icon.py [--check] [--out DIR]     (DIR defaults to the repository's dist/)
"""
import os

from gen_common import run
from pngwrite import rgba_png

SIZE = 256


def hexrgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


SKY_TOP, SKY_LOW = hexrgb("#1b2330"), hexrgb("#e8542f")
GROUND, ROAD, LINE = hexrgb("#10141c"), hexrgb("#3a4250"), hexrgb("#ffffff")
CAR, CAR_DARK, LIGHT = hexrgb("#ffd23a"), hexrgb("#a8342a"), hexrgb("#fff4e0")


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def pixel(x, y):
    horizon = 112
    if y < horizon:
        return mix(SKY_TOP, SKY_LOW, (y / horizon) ** 2)
    # The road widens from a point on the horizon to the bottom edge.
    t = (y - horizon) / (SIZE - horizon)
    half = 6 + t * 150
    dx = x - SIZE / 2
    colour = GROUND
    if abs(dx) < half:
        colour = ROAD
        # Dashes of the centre line, longer as they come nearer.
        if abs(dx) < 1 + t * 5 and int((t ** 0.5) * 14) % 2 == 0:
            colour = LINE
    # The oncoming car: body, windscreen band, headlights.
    cx, cy, w, h = SIZE / 2 + 34, 186, 76, 50
    if abs(x - cx) < w / 2 and abs(y - cy) < h / 2:
        colour = CAR
        if y < cy - h / 2 + 16 and abs(x - cx) < w / 2 - 8:
            colour = CAR_DARK
        if y > cy + 4 and y < cy + 14 and (abs(x - (cx - 24)) < 7 or abs(x - (cx + 24)) < 7):
            colour = LIGHT
    return colour


def rounded_alpha(x, y, r=40):
    # Rounded corners, so the icon sits well in a launcher.
    cx = min(max(x + 0.5, r), SIZE - r)
    cy = min(max(y + 0.5, r), SIZE - r)
    d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
    return max(0, min(255, int(round((r - d + 0.5) * 255))))


def icon():
    raw = bytearray()
    for y in range(SIZE):
        raw.append(0)
        for x in range(SIZE):
            raw.extend(pixel(x, y))
            raw.append(rounded_alpha(x, y))
    return rgba_png(SIZE, SIZE, bytes(raw))


def render_all():
    return {"oncoming.png": icon()}


def main():
    return run(__doc__, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dist"), render_all)


if __name__ == "__main__":
    raise SystemExit(main())
