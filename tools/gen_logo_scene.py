#!/usr/bin/env python3
"""Writes the logo scene assets/scenes/logo.json and its emblem assets/Sprites/Logo.png.

The logo fades in, stays, fades out (ScreenFader), and the menu-and-garage scene loads. The
emblem is drawn here: a road running into the distance between two oncoming headlights, on the
game's yellow. Its texts come from tools/text/logo.json.

    python3 tools/gen_logo_scene.py [--check] [--out DIR]     (DIR defaults to the repository's assets/)
"""
import math
import sys

from gen_common import (ASSETS_DIR, app_services, GREY_TEXT, MC, YELLOW, TextTable, checked_scene, image, label,
                        obj, rect, run, stretch)
from pngwrite import rgba_png

SCENE = "logo"
NEXT_SCENE = "garage2"
VERSION_CODE = 1   # this build's version code: raise it with every release
BACKGROUND = "#0d1117ff"


def emblem(size=256):
    """A yellow disc holding a dark road in perspective, its dashed centre line and two
    headlights coming up it; transparent outside the disc, edges smoothed by one pixel."""
    px = bytearray(size * size * 4)
    c = (size - 1) / 2
    horizon, base = size * 0.30, size * 0.86
    lights = [(c - size * 0.085, size * 0.47), (c + size * 0.085, size * 0.47)]
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c)
            if d > c:
                continue
            edge = max(0.0, min(1.0, c - d))
            rgb = (255, 210, 58)
            if d > c - size * 0.035:
                rgb = (196, 150, 20)
            elif horizon <= y <= base:
                # The road narrows towards the horizon.
                f = (y - horizon) / (base - horizon)
                half = size * (0.03 + 0.30 * f)
                if abs(x - c) <= half:
                    rgb = (38, 46, 58)
                    dash = int((f ** 0.5) * 9) % 2 == 0
                    if dash and abs(x - c) <= size * (0.004 + 0.012 * f):
                        rgb = (245, 245, 245)
            for lx, ly in lights:
                ld = math.hypot(x - lx, y - ly)
                if ld < size * 0.05:
                    rgb = (255, 255, 240)
                elif ld < size * 0.075 and horizon <= y:
                    rgb = tuple(min(255, v + 60) for v in rgb)
            i = (y * size + x) * 4
            px[i:i + 4] = bytes((*rgb, int(255 * edge)))
    row = size * 4
    return rgba_png(size, size, b"".join(b"\x00" + bytes(px[y * row:(y + 1) * row]) for y in range(size)))


def scene(t):
    # ScreenFader starts the image (and the texts under it) invisible and fades them in.
    logo = obj("Logo", [rect(MC, (0, 60), (300, 300)), image("#ffffff00", "Sprites/Logo"),
                        {"type": "ScreenFader", "nextLevelName": NEXT_SCENE, "showLogoDelay": 2.0,
                         "fadeSpeed": 1.5}], [
        label("Title", MC, (0, -225), (900, 130), t("title"), 110, YELLOW, bold=True),
        label("Tagline", MC, (0, -305), (900, 50), t("tagline"), 30, GREY_TEXT),
    ])
    return {
        "render": {"ambientIntensity": 0.6},
        "objects": [
            app_services(),
            obj("Patches", [{"type": "Patches", "newVersionCode": VERSION_CODE}]),
            obj("Camera", [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 100}],
                tag="MainCamera", position=[0, 1, -10]),
            obj("Canvas", [{"type": "Canvas", "matchWidthOrHeight": 1}, stretch()], [
                obj("Background", [stretch(), image(BACKGROUND)]),
                logo,
            ]),
        ],
    }


def render_all():
    files = checked_scene(SCENE, scene(TextTable(SCENE)))
    files["Sprites/Logo.png"] = emblem()
    return files


def main():
    return run(__doc__, ASSETS_DIR, render_all)


if __name__ == "__main__":
    sys.exit(main())
