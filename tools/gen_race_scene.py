#!/usr/bin/env python3
"""Writes the race scene assets/scenes/universal4.json, the floating-message template
assets/UI/FloatingMessage.json and the HUD's two pictures, assets/Sprites/BrokenGlass.png and
assets/Sprites/BtnFire.png.

The HUD is laid out on the 1280x720 reference canvas (conventions in gen_common.py). Every widget
hangs from a corner or an edge of the screen, so a wider phone (19.5:9) only adds space between
the groups.

    python3 tools/gen_race_scene.py [--check] [--out DIR]     (DIR defaults to the repository's assets/)
"""
import math
import os
import random
import sys

from gen_common import (app_services, ACCENT, BACKDROP, BC, BL, BR, BUTTON, DIM, GREEN, MC, ML, MR, PANEL, TC, TL, TR,
                        WHITE, YELLOW, TextTable, button, dump, image, label, obj, rect, run, stretch, text)
from pngwrite import rgba_png
import garage_data

CAR_TEMPLATES = ["Hatch", "Compact", "Sedan", "Coupe", "Jeep", "Roadster", "Super",
                 "Chief", "Limousine", "Dolina", "Tank", "Truck"]
MODE_TEMPLATES = ["Tutorial", "FreeRide", "Rain", "Night", "Arcade", "Tank", "Retro"]
LEVEL_TEMPLATES = ["City", "Sport"]
# The rims the cars' wheel sets borrow (the garage scene holds the same store).
WHEEL_STORE, WHEEL_MODELS = garage_data.wheel_store()

# Every visible text, with its Russian: tools/text/universal4.json.
T = TextTable("universal4")

# --- HUD -------------------------------------------------------------------------------------

# The race read-outs sit over anything (lit windows at night, bright sky): a darker backdrop
# than the menus' keeps them legible.
HUD_BACKDROP = "#0b0e14b8"


def game_gui():
    # Dark backdrops keep the read-outs legible over bright buildings and sky.
    return obj("Game", [stretch()], [
        obj("ScoreBack", [rect(TL, (20, -14), (330, 98), (0, 1)), image(HUD_BACKDROP)]),
        label("ScoreCaption", TL, (34, -18), (300, 30), T("score"), 22, YELLOW, "MiddleLeft", pivot=(0, 1)),
        label("Score", TL, (34, -44), (310, 60), "0", 50, YELLOW, "MiddleLeft", True, pivot=(0, 1)),
        obj("DistanceBack", [rect(TC, (0, -14), (300, 98), (0.5, 1)), image(HUD_BACKDROP)]),
        label("DistanceCaption", TC, (0, -18), (280, 30), T("distance"), 22, WHITE, pivot=(0.5, 1)),
        # The number grows to the left of the centre line, the unit sits just right of it.
        label("Distance", TC, (44, -44), (260, 60), "0", 46, WHITE, "MiddleRight", True, pivot=(1, 1)),
        label("DistanceUnit", TC, (52, -56), (60, 44), T("unit_m"), 28, WHITE, "MiddleLeft", pivot=(0, 1)),
        obj("HighSpeedLabel", [rect(TL, (34, -126), (330, 30), (0, 1)), text(T("high_speed"), 22, GREEN, "MiddleLeft", True)],
            active=False),
        obj("HighSpeed", [rect(TL, (34, -154), (200, 44), (0, 1)), text("0.0", 36, GREEN, "MiddleLeft", True)],
            active=False),
        obj("OpposingLaneLabel", [rect(TR, (-28, -140), (360, 30), (1, 1)), text(T("opposite_lane"), 22, GREEN, "MiddleRight", True)],
            active=False),
        obj("OpposingLane", [rect(TR, (-28, -168), (200, 44), (1, 1)), text("0.0", 36, GREEN, "MiddleRight", True)],
            active=False),
        # Speed bottom left, above the steering buttons: the middle of the screen belongs to the
        # car and the lane ahead of it.
        obj("SpeedBack", [rect(BL, (20, 244), (230, 124), (0, 0)), image(HUD_BACKDROP)]),
        label("Speed", BL, (20, 278), (230, 84), "0", 72, WHITE, bold=True, pivot=(0, 0)),
        label("SpeedUnit", BL, (20, 250), (230, 30), T("unit_kmh"), 24, WHITE, pivot=(0, 0)),
        # Lives, beside the score, for the cars that have more than one.
        obj("Lives", [rect(TL, (362, -14), (128, 98), (0, 1)), image(HUD_BACKDROP)], [
            label("Caption", TC, (0, -4), (120, 30), T("lives"), 22, WHITE, pivot=(0.5, 1)),
            label("Count", TC, (0, -30), (120, 60), "\u2665 2", 44, "#ff5a4a", bold=True, pivot=(0.5, 1)),
        ], active=False),
    ])


def controls_gui():
    # Pedals sit under the right thumb for both control types; the left thumb tilts or steers.
    return obj("Controls", [stretch()], [
        obj("Pedals", [stretch()], [
            button("Throttle", BR, (-24, 24), (150, 210), T("gas"), 28, color="#2f8f46cc", pivot=(1, 0)),
            button("Brake", BR, (-188, 24), (150, 150), T("brake"), 26, color="#a8342acc", pivot=(1, 0)),
        ]),
        obj("TiltControls", [stretch()], [
            # Shown by the HUD only while tilt steering is on and the device has a sensor.
            obj("TiltHint", [rect(BL, (40, 40), (300, 40), (0, 0)), text(T("tilt_hint"), 24, "#ffffffa0", "MiddleLeft")],
                active=False),
        ]),
        obj("ButtonControls", [stretch()], [
            button("SteerLeft", BL, (28, 28), (200, 200), "\u25c0", 64, pivot=(0, 0)),
            button("SteerRight", BL, (248, 28), (200, 200), "\u25b6", 64, pivot=(0, 0)),
        ], active=False),
        # Hidden and inert until the tank mode loads a shell.
        # No caption of its own: the tank mode switches the image and the button, nothing else.
        fire_control(),
        # Toward the next supply crate while the cannon is empty: empty until the tank mode
        # fills it (active, so the mode finds it by name).
        obj("CrateCue", [rect(BR, (-186, 300), (300, 50), (1, 0)), text("", 28, YELLOW, "MiddleRight", True)]),
    ])


def fire_control():
    # Hidden in every other mode; the tank mode shows it from the start, greyed until a crate
    # loads a shell, with the count of shells in its corner.
    b = button("BtnFire", BR, (-24, 250), (150, 150), None, 32, "OnBtnFire", "#ffffffff", (1, 0), enabled=False,
               sprite="Sprites/BtnFire")
    count = label("Ammo", BR, (-6, 4), (60, 44), "0", 34, WHITE, "MiddleRight", True, pivot=(1, 0))
    count["components"][1]["enabled"] = False
    b["children"] = [count]
    return b


def top_buttons():
    return obj("TopButtons", [stretch()], [
        button("BtnPause", TR, (-24, -20), (104, 104), "\u275a\u275a", 44, "OnBtnPause", pivot=(1, 1)),
        button("BtnCamera", TR, (-144, -20), (104, 104), T("camera"), 28, "OnBtnCamera", pivot=(1, 1)),
    ])


def centre_panel(name, size, title, rows, active=False):
    return obj(name, [stretch(), image(DIM)], [
        obj("Box", [rect(MC, (0, 0), size), image(PANEL)],
            [label("Title", TC, (0, -24), (size[0] - 40, 64), title, 50, YELLOW, bold=True, pivot=(0.5, 1))] + rows),
    ], active=active)


def pause_gui():
    rows = [
        button("BtnContinue", MC, (0, 50), (420, 96), T("continue"), 36, "OnBtnContinue", GREEN),
        button("BtnRestart", MC, (0, -60), (420, 96), T("restart"), 36, "OnBtnRestart"),
        button("BtnMenu", MC, (0, -170), (420, 96), T("menu"), 36, "OnBtnMenu"),
    ]
    return centre_panel("Pause", (560, 520), T("paused"), rows)


def lose_gui():
    rows = [label("HeadTotal", TC, (90, -104), (200, 34), T("result"), 24, "#c0c8d4", pivot=(0.5, 1)),
            label("HeadCash", TC, (280, -104), (180, 34), T("cash"), 24, "#c0c8d4", pivot=(0.5, 1))]
    lines = [(T("line_score"), "YourScores", None), (T("line_distance"), "TotalDistance", "CashDistance"),
             (T("line_high_speed"), "TotalHighSpeed", "CashHighSpeed"),
             (T("line_opposite"), "TotalOpposingLane", "CashOpposingLane"),
             (T("line_close"), "TotalOvertakes", "CashOvertakes")]
    y = -146
    for caption, total, cash in lines:
        rows.append(label(total + "Caption", TC, (-210, y), (300, 44), caption, 30, WHITE, "MiddleLeft", pivot=(0.5, 1)))
        rows.append(label(total, TC, (90, y), (200, 44), "0", 32, WHITE, bold=True, pivot=(0.5, 1)))
        if cash:
            rows.append(label(cash, TC, (280, y), (180, 44), "0", 32, YELLOW, pivot=(0.5, 1)))
        y -= 50
    rows.append(label("YourCashCaption", TC, (-210, y - 10), (300, 50), T("earned"), 34, YELLOW, "MiddleLeft", True, pivot=(0.5, 1)))
    rows.append(label("YourCash", TC, (280, y - 10), (180, 50), "0", 38, YELLOW, bold=True, pivot=(0.5, 1)))
    rows.append(obj("HighscoreLabel", [rect(TR, (-24, -30), (220, 44), (1, 1)), image(ACCENT)],
                    [label("Caption", MC, (0, 0), (220, 44), T("new_best"), 28, WHITE, bold=True)], active=False))
    rows.append(button("BtnRestart", BC, (-150, 28), (280, 90), T("restart"), 34, "OnBtnRestart", GREEN, (0.5, 0)))
    rows.append(button("BtnMenu", BC, (150, 28), (280, 90), T("menu"), 34, "OnBtnMenu", pivot=(0.5, 0)))
    return centre_panel("PlayerLose", (820, 640), T("run_over"), rows)


def canvas():
    return obj("Canvas", [{"type": "Canvas", "matchWidthOrHeight": 1}, stretch()], [
        game_gui(),
        controls_gui(),
        top_buttons(),
        obj("BrokenGlass", [stretch(), image("#ffffffff", "Sprites/BrokenGlass")], active=False),
        # Streaks round the edges at speed (their opacity follows the speed); presses go through.
        obj("SpeedStreaks", [stretch(), dict(image("#ffffff00", "Sprites/SpeedStreaks"), raycastTarget=False, enabled=False),
                             {"type": "SpeedStreaks", "fromKmh": 140, "fullKmh": 260, "maxAlpha": 0.55}]),
        # The impact's white flash: it fades out and hides itself; presses go through it.
        obj("CrashFlash", [stretch(), dict(image("#ffffffd8"), raycastTarget=False),
                           {"type": "ScreenFlash", "duration": 0.35, "startAlpha": 0.85}], active=False),
        obj("Message", [rect(MC, (0, 140), (760, 90)), image(PANEL)],
            [label("Text", MC, (0, 0), (740, 80), "", 36)], active=False),
        pause_gui(),
        lose_gui(),
        obj("Loading", [stretch(), image("#0d1117ff")],
            [label("Text", MC, (0, 0), (600, 80), T("loading"), 48, WHITE, bold=True)], active=False),
    ])


def gui_controller():
    c = "/Canvas/"
    g, lose = c + "Game/", c + "PlayerLose/Box/"
    return {
        "type": "GUIController",
        "canvas": "/Canvas",
        "msg": c + "Message",
        "pauseGUI": c + "Pause",
        "gameGUI": c + "Game",
        "controlsGUI": c + "Controls",
        "playerLoseGUI": c + "PlayerLose",
        "loading": c + "Loading",
        "controlsGuiType": [c + "Controls/TiltControls", c + "Controls/ButtonControls"],
        "highscoreLabel": lose + "HighscoreLabel",
        "highSpeedLabel": g + "HighSpeedLabel",
        "opposingLaneLabel": g + "OpposingLaneLabel",
        "scoreCounter": g + "Score",
        "speedometr": g + "Speed",
        "distancemetr": g + "Distance",
        "highSpeed": g + "HighSpeed",
        "opposingLane": g + "OpposingLane",
        "yourScores": lose + "YourScores",
        "totalDistance": lose + "TotalDistance",
        "totalHighSpeed": lose + "TotalHighSpeed",
        "totalOpposingLane": lose + "TotalOpposingLane",
        "totalOvertakes": lose + "TotalOvertakes",
        "yourCash": lose + "YourCash",
        "cashDistance": lose + "CashDistance",
        "cashHighSpeed": lose + "CashHighSpeed",
        "cashOpposingLane": lose + "CashOpposingLane",
        "cashOvertakes": lose + "CashOvertakes",
        "brokenGlass": c + "BrokenGlass",
        "crashFlash": c + "CrashFlash",
        "tiltHint": c + "Controls/TiltControls/TiltHint",
        "lives": g + "Lives",
        "livesCount": g + "Lives/Count",
        "floatingMessages": "UI/FloatingMessage",
    }


def main_object():
    pedals = "/Canvas/Controls/Pedals/"
    steer = "/Canvas/Controls/ButtonControls/"
    return obj("MAIN", [
        {"type": "GameController2", "gameModeName": MODE_TEMPLATES, "gameLevelName": LEVEL_TEMPLATES,
         "startPoint": "/StartPoint", "carPrefabName": CAR_TEMPLATES, "menuScene": "garage2",
         "trafficSpawner": "/TrafficSystem/TrafficSpawner2"},
        gui_controller(),
        {"type": "InputController", "accelButton": pedals + "Throttle", "brakeButton": pedals + "Brake",
         "leftButton": steer + "SteerLeft", "rightButton": steer + "SteerRight"},
        {"type": "PlayerMoney"},
        {"type": "Scores"},
        {"type": "ScoresXml"},
    ], tag="MAIN")


def scene():
    return {
        "render": {
            "ambientIntensity": 0.55,
            "ambientColor": "#dfe8f0",
            # Thick by 150: the road is built at least 164 ahead and traffic appears 150 ahead,
            # so the far end and the cars coming into being stay inside the fog.
            "fog": {"enabled": True, "color": "#cfe0ee", "start": 45, "end": 150},
            "skybox": "Skyboxes/Day",
        },
        "objects": [
            app_services(),
            main_object(),
            obj("TuningController", [{"type": "TuningController", "wheels": WHEEL_MODELS}, {"type": "UpgradesXml"}]),
            WHEEL_STORE,
            obj("SoundPlayer", [{"type": "AudioSource", "clip": "Sounds/click", "volume": 0.9,
                                 "loop": False, "playOnAwake": False}]),
            obj("MusicPlayer", [{"type": "AudioSource", "clip": "Sounds/music", "volume": 0.9,
                                 "loop": True, "playOnAwake": True}]),
            obj("StartPoint", position=[1.45, 0, 0]),
            # The traffic pool, the spawner ahead of the player and the destroyer behind it.
            {"name": "TrafficSystem", "template": "Traffic/TrafficSystem"},
            obj("Sun", [{"type": "Light", "lightType": "Directional", "color": "#fff4e0", "intensity": 1.1}],
                rotation=[50, -30, 0]),
            obj("CameraRig", [
                {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.1, "farClipPlane": 400},
                {"type": "FollowTarget", "offset": [0, 7.5, -9.5]},
                {"type": "CamFixTo", "rotation": False},
                {"type": "CamSmoothFollow", "distance": 6.5, "height": 2.8},
                {"type": "CameraControl"},
            ], tag="MainCamera", position=[0, 5.2, -9.5], rotation=[18, 0, 0]),
            canvas(),
        ],
    }


def floating_message():
    return obj("FloatingMessage", [rect(MC, (0, 0), (400, 80)), text("+100", 58, YELLOW, bold=True),
                                   {"type": "FloatingMessages", "speed": 100, "lifeTime": 2}])


# --- broken glass sprite ------------------------------------------------------------------------

def png(width, height, pixels):
    """RGBA `pixels` (rows top to bottom, no filter bytes) as a PNG file."""
    row = width * 4
    return rgba_png(width, height, b"".join(b"\x00" + bytes(pixels[y * row:(y + 1) * row]) for y in range(height)))


def speed_streaks(width=320, height=180, count=90):
    """Thin white streaks pointing away from the middle, only towards the edges: a clear oval in
    the middle keeps the car and the road ahead free."""
    rng = random.Random(18)
    pixels = bytearray(width * height * 4)
    cx, cy = width / 2, height * 0.45
    for _ in range(count):
        a = rng.uniform(0, 2 * math.pi)
        r0 = rng.uniform(0.62, 0.8)
        r1 = r0 + rng.uniform(0.15, 0.45)
        steps = 60
        for i in range(steps):
            r = r0 + (r1 - r0) * i / steps
            x = int(cx + math.cos(a) * r * width * 0.62)
            y = int(cy + math.sin(a) * r * height * 0.62)
            if 0 <= x < width and 0 <= y < height:
                k = (y * width + x) * 4
                alpha = int(255 * min(1.0, (r - r0) / 0.1) * (1 - i / steps * 0.3))
                pixels[k:k + 4] = bytes((255, 255, 255, max(pixels[k + 3], alpha)))
    return png(width, height, pixels)


def broken_glass(width=320, height=180):
    rng = random.Random(7)
    px = bytearray(width * height * 4)
    def plot(x, y, a):
        if 0 <= x < width and 0 <= y < height:
            i = (y * width + x) * 4
            px[i:i + 3] = b"\xff\xff\xff"
            px[i + 3] = max(px[i + 3], a)
    cx, cy = width * 0.62, height * 0.42
    rays = []
    for k in range(14):
        ang = k / 14 * 2 * math.pi + rng.uniform(-0.15, 0.15)
        length = rng.uniform(0.6, 1.0) * width
        rays.append(ang)
        x, y = cx, cy
        steps = int(length)
        for s in range(steps):
            ang += rng.uniform(-0.02, 0.02)
            x += math.cos(ang)
            y += math.sin(ang)
            plot(int(x), int(y), 230 if s < steps * 0.7 else 150)
    # Rings of short cracks between the rays.
    for r in (14, 32, 58):
        for k in range(len(rays)):
            a0, a1 = rays[k], rays[(k + 1) % len(rays)] + (2 * math.pi if k == len(rays) - 1 else 0)
            n = int(abs(a1 - a0) * r) + 1
            rr = r * rng.uniform(0.85, 1.15)
            for s in range(n):
                a = a0 + (a1 - a0) * s / n
                plot(int(cx + math.cos(a) * rr), int(cy + math.sin(a) * rr * 0.9), 190)
    # A faint frost over the whole pane so the picture reads as hit.
    for i in range(3, len(px), 4):
        if px[i] == 0:
            px[i - 3:i] = b"\xff\xff\xff"
            px[i] = 28
    return png(width, height, px)


def fire_button(size=128):
    # A red disc with a white crosshair: reads as "shoot" without words.
    px = bytearray(size * size * 4)
    c = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c)
            i = (y * size + x) * 4
            if d > c:
                continue
            edge = max(0.0, min(1.0, c - d))
            rgb = (232, 84, 47)
            ring = abs(d - c * 0.55) < size * 0.035
            cross = (abs(x - c) < size * 0.03 or abs(y - c) < size * 0.03) and c * 0.2 < d < c * 0.85
            if ring or cross or d < size * 0.05:
                rgb = (255, 255, 255)
            elif d > c - size * 0.04:
                rgb = (150, 40, 20)
            px[i:i + 4] = bytes((*rgb, int(255 * edge)))
    return png(size, size, px)


def render_all():
    files = {
        "scenes/universal4.json": dump(scene()),
        "UI/FloatingMessage.json": dump(floating_message()),
        "Sprites/BrokenGlass.png": broken_glass(),
        "Sprites/BtnFire.png": fire_button(),
        "Sprites/SpeedStreaks.png": speed_streaks(),
    }
    # The tutorial scene is this scene with the tutorial on top: written with it, so a change
    # here reaches both.
    import gen_tutorial_scene
    files.update(gen_tutorial_scene.render_all())
    return files


def main():
    return run(__doc__, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"), render_all)


if __name__ == "__main__":
    sys.exit(main())
