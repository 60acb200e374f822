#!/usr/bin/env python3
"""Writes the tutorial scene assets/scenes/tutorial.json: the race scene of tools/gen_race_scene.py
with one more screen object, "Tutorial" (inactive until the mode-0 component enables it), which
holds the tutorial's hints, arrows, reward popups, the to-garage button and the background and
broken-glass panels.

Hints for the pedals and the steering come in three variants, children "ForTilt", "ForButtons"
and "ForKeys"; the tutorial shows the one that fits the controls in use (a machine without a tilt
sensor is played with the keyboard). Every text is in tools/text/universal4.json.

    python3 tools/gen_tutorial_scene.py [--check] [--out DIR]   (DIR defaults to the repository's assets/)
"""
import copy
import json
import os
import sys

import gen_race_scene as race
from gen_common import (BC, BR, DIM, FONT_BODY, FONT_BUTTON, GREEN, MC, MIN_BUTTON, PANEL, TC, WHITE, YELLOW, button,
                        check_layout, image, label, obj, rect, run, stretch)

T = race.T
ROOT = "/Tutorial/"
HINT_SIZE = (860, 200)
REWARD_SIZE = (560, 150)
# Nothing important nearer the right edge than this, whatever the pedals do.
ARROW_W = 90


def pedal(name):
    """The centre x (from the right edge) and the top of a pedal of the race HUD, as
    gen_race_scene lays it out (anchored bottom right, pivot at its lower right corner)."""
    pedals = next(c for c in race.controls_gui()["children"] if c["name"] == "Pedals")
    rt = next(c for p in pedals["children"] if p["name"] == name for c in p["components"] if c["type"] == "RectTransform")
    (x, y), (w, h) = rt["anchoredPosition"], rt["sizeDelta"]
    # Kept clear of the edge margin at 19.5:9; the point still lands on the pedal.
    return min(x - w / 2, -(1560 * 0.04 + ARROW_W / 2 + 2)), y + h


def body(name, key):
    return obj(name, [stretch()], [
        label("Body", TC, (0, -84), (HINT_SIZE[0] - 60, 96), T(key), FONT_BODY, WHITE, pivot=(0.5, 1)),
    ])


def hint(index, title_key, body_key=None, variants=None):
    """A hint box under the HUD's top row: a title and one body, or one body per controls."""
    children = [label("Title", TC, (0, -16), (HINT_SIZE[0] - 40, 60), T(title_key), 40, YELLOW, bold=True,
                      pivot=(0.5, 1))]
    if body_key:
        children.append(body("Text", body_key))
    for name, key in (variants or []):
        children.append(body(name, key))
    return obj("Hint%d" % index, [rect(TC, (0, -150), HINT_SIZE, (0.5, 1)), image(PANEL)], children, active=False)


def hints():
    pedals = lambda touch, keys: [("ForTilt", touch), ("ForButtons", touch), ("ForKeys", keys)]
    return obj("Hints", [stretch()], [
        hint(0, "tut_hi_title", "tut_hi_body"),
        hint(1, "tut_accel_title", variants=pedals("tut_accel_touch", "tut_accel_keys")),
        hint(2, "tut_brake_title", variants=pedals("tut_brake_touch", "tut_brake_keys")),
        hint(3, "tut_steer_title", variants=[("ForTilt", "tut_steer_tilt"), ("ForButtons", "tut_steer_buttons"),
                                             ("ForKeys", "tut_steer_keys")]),
        hint(4, "tut_end_title", "tut_end_body"),
    ])


def arrow(name, pedal_name):
    x, top = pedal(pedal_name)
    # A big down-pointing triangle over a pedal; a text label takes no presses, so the pedal
    # beneath stays free.
    return obj(name, [rect(BR, (x, top + 8), (ARROW_W, 110), (0.5, 0)), {"type": "Text", "text": "\u25bc",
               "fontSize": 96, "color": YELLOW, "alignment": "MiddleCenter", "bold": True}], active=False)


def reward(index, title_key, body_key):
    return obj("Reward%d" % index, [rect(MC, (0, 70), REWARD_SIZE), image("#2f8f46e8")], [
        label("Star", MC, (-210, 0), (110, 110), "\u2605", 84, YELLOW),
        label("Title", TC, (50, -14), (REWARD_SIZE[0] - 160, 64), T(title_key), 44, WHITE, bold=True, pivot=(0.5, 1)),
        label("Text", BC, (50, 16), (REWARD_SIZE[0] - 160, 56), T(body_key), 26, WHITE, pivot=(0.5, 0)),
    ], active=False)


def rewards():
    return obj("Rewards", [stretch()], [
        reward(0, "tut_reward_accel_title", "tut_reward_accel_body"),
        reward(1, "tut_reward_brake_title", "tut_reward_brake_body"),
        reward(2, "tut_reward_steer_title", "tut_reward_steer_body"),
    ])


def tutorial_object():
    tutorial = {
        "type": "Tutorial",
        "hints": [ROOT + "Hints/Hint%d" % i for i in range(5)],
        "arrowLeft": ROOT + "ArrowLeft",
        "arrowRight": ROOT + "ArrowRight",
        "rewards": [ROOT + "Rewards/Reward%d" % i for i in range(3)],
        "btnToGarage": ROOT + "BtnToGarage",
        "brokenGlass": ROOT + "BrokenGlass",
        "background": ROOT + "Background",
        "garageSceneName": "garage2",
    }
    # Over the HUD (sort order 0) and under nothing else of the race.
    return obj("Tutorial", [{"type": "Canvas", "matchWidthOrHeight": 1, "sortOrder": 2}, stretch(), tutorial], [
        obj("Background", [stretch(), image(DIM), {"type": "Button"}], active=False),
        obj("BrokenGlass", [stretch(), {"type": "Image", "color": "#ffffffff", "sprite": "Sprites/BrokenGlass",
                                        "raycastTarget": False}], active=False),
        arrow("ArrowRight", "Throttle"),
        arrow("ArrowLeft", "Brake"),
        rewards(),
        hints(),
        button("BtnToGarage", BC, (0, 150), (460, 110), T("tut_to_garage"), FONT_BUTTON + 4, "OnBtnToGarage", GREEN,
               (0.5, 0), target="/Tutorial", active=False),
    ], active=False)


def scene():
    doc = copy.deepcopy(race.scene())
    doc["objects"].append(tutorial_object())
    # The pause panel on a canvas of its own over the tutorial's, so a hint never covers its
    # buttons while a step holds the game still.
    canvas = next(o for o in doc["objects"] if o["name"] == "Canvas")
    pause = next(c for c in canvas["children"] if c["name"] == "Pause")
    canvas["children"].remove(pause)
    doc["objects"].append(obj("PauseCanvas", [{"type": "Canvas", "matchWidthOrHeight": 1, "sortOrder": 3}, stretch()],
                              [pause]))
    gui = next(c for o in doc["objects"] if o["name"] == "MAIN" for c in o["components"] if c["type"] == "GUIController")
    gui["pauseGUI"] = "/PauseCanvas/Pause"
    return doc


def render_all():
    doc = scene()
    faults = check_layout(tutorial_object())
    if faults:
        sys.exit("the tutorial breaks the house rules:\n  " + "\n  ".join(faults))
    return {"scenes/tutorial.json": race.dump(doc)}


def main():
    return run(__doc__, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"), render_all)


if __name__ == "__main__":
    sys.exit(main())
