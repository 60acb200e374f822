#!/usr/bin/env python3
"""Writes the menu-and-garage scene assets/scenes/garage2.json.

The scene holds two sides: the main menu on "MAIN1", built by tools/scene_main1.py (a function
main1(texts) returning the menu's scene objects) when that module is there, and the garage on
"MAIN2". Every visible text comes from tools/text/garage2.json; the widgets and the house style
come from gen_common.py.

    python3 tools/gen_garage_scene.py [--check] [--out DIR]     (DIR defaults to the repository's assets/)
"""
import json
import os
import sys

from gen_common import app_services, GREEN, MC, TC, YELLOW, TextTable, button, check_layout, image, label, obj, run, stretch

try:
    import scene_main1
except ImportError:   # the menu side is not there yet
    scene_main1 = None

SCENE = "garage2"


def plain_camera():
    return obj("Camera", [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 100}],
               tag="MainCamera", position=[0, 1, -10])


def scene(t):
    menu = scene_main1.main1(t) if scene_main1 else []
    # Until the garage exists: one big button on into the race.
    return {
        "render": {"ambientIntensity": 0.6, "skybox": "Skyboxes/Day"},
        "objects": [app_services()] + menu + [
            obj("Switch", [{"type": "SceneSwitch", "sceneName": "universal4"},
                           {"type": "AudioSource", "clip": "Sounds/click", "volume": 0.9, "playOnAwake": False}]),
            plain_camera(),
            obj("Canvas", [{"type": "Canvas", "matchWidthOrHeight": 1}, stretch()], [
                obj("Background", [stretch(), image("#1b2330ff")]),
                label("Title", TC, (0, -60), (900, 90), t("title"), 64, YELLOW, bold=True, pivot=(0.5, 1)),
                button("BtnRace", MC, (0, -20), (560, 200), t("race"), 72, "Load", GREEN, target="/Switch"),
            ]),
        ],
    }


def dump(o):
    return json.dumps(o, indent=1, ensure_ascii=False) + "\n"


def render_all():
    doc = scene(TextTable(SCENE))
    faults = [f for o in doc["objects"] if any(c["type"] == "Canvas" for c in o.get("components", []))
              for f in check_layout(o)]
    if faults:
        sys.exit("garage2 breaks the house rules:\n  " + "\n  ".join(faults))
    return {"scenes/garage2.json": dump(doc)}


def main():
    return run(__doc__, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"), render_all)


if __name__ == "__main__":
    sys.exit(main())
