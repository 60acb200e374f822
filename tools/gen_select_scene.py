#!/usr/bin/env python3
"""Writes the selection scene assets/scenes/select.json: mode, road and traffic direction, one
screen after the other, then a short countdown into the race.

Each choice is a card: a coloured band, its name, one line of what it is, and the best score it
leads to (filled by SelectLevelCtrl). The six mode cards sit on a strip from the left edge that
the arrows scroll (by 160, twice each way); at 16:9 two presses of the right arrow bring the
last card in, a 19.5:9 phone shows nearly all of them at once. Texts come from
tools/text/select.json, the widgets and colours from gen_common.py.

    python3 tools/gen_select_scene.py [--check] [--out DIR]     (DIR defaults to the repository's assets/)
"""
import sys

from gen_common import (ASSETS_DIR, app_services, ACCENT, BACKDROP, BC, FONT_BUTTON, FONT_SMALL, FONT_TITLE,
                        GREEN, GREY_TEXT, MC, MIN_BUTTON, ML, TC, TL, WHITE, YELLOW, TextTable, button,
                        checked_scene, image, label, obj, rect, run, stretch)

SCENE = "select"
BACKGROUND = "#1b2330ff"
CARD = "#2d3a4ef0"
ROAD = "#3a4250ff"

T = TextTable(SCENE)

# Mode number, text key, band colour, lock field, the lock's reason and the card's sign.
MODES = [
    (1, "freeride", "#3fbf5a", "lockFreeRideMode", "lock_not_tank", "\u27a4"),
    (2, "rain", "#4a90d9", "lockRainMode", "lock_not_tank", "\u2602"),
    (3, "night", "#7b6fe9", "lockNightMode", "lock_not_tank", "\u263e"),
    (4, "arcade", "#f0a030", "lockArcadeMode", "lock_not_tank", "\u2605"),
    (5, "tank", "#9aae44", "lockTankMode", "lock_tank", "\u2295"),
    (6, "retro", "#b0b0b0", "lockRetroMode", "lock_retro", "\u25f7"),
]
MODE_CARD = (236, 380)
MODE_GAP = 14
# Which halves carry oncoming traffic, per direction: (left, right).
ONCOMING = {0: (False, False), 1: (True, False), 2: (True, True), 3: (False, True)}


def card(name, pos, size, band, title, hint, method, argument, extra=(), title_font=30, anchor=MC, pivot=None,
         hint_top=80, hint_height=64):
    """A choice: a button with a band of its colour, its name, a hint and its best score."""
    w, h = size
    children = [
        obj("Band", [rect(TC, (0, 0), (w, 12), (0.5, 1)), image(band)]),
        label("Name", TC, (0, -26), (w - 20, 50), title, title_font, WHITE, bold=True, pivot=(0.5, 1)),
        label("Hint", TC, (0, -hint_top), (w - 24, hint_height), hint, 22, GREY_TEXT, pivot=(0.5, 1)),
    ]
    children += list(extra)
    children += [
        label("BestCaption", BC, (0, 78), (w - 20, 30), T("best"), FONT_SMALL, GREY_TEXT, pivot=(0.5, 0)),
        label("Best", BC, (0, 24), (w - 20, 54), "", 40, YELLOW, bold=True, pivot=(0.5, 0)),
    ]
    return obj(name, [rect(anchor, pos, size, pivot), image(CARD),
                      {"type": "Button", "target": "/MAIN", "method": method, "argument": argument}], children)


def mode_screen():
    w, h = MODE_CARD
    cards = []
    for i, (mode, key, band, _lock, reason, sign) in enumerate(MODES):
        lock = obj("Lock", [stretch(), image("#0d1117f0")], [
            label("Locked", MC, (0, 24), (w - 20, 50), T("locked"), 32, ACCENT, bold=True),
            label("Reason", MC, (0, -24), (w - 20, 40), T(reason), 22, WHITE),
        ], active=False)
        icon = label("Icon", MC, (0, -14), (200, 100), sign, 84, band)
        cards.append(card("Mode%d" % mode, (i * (w + MODE_GAP), 0), MODE_CARD, band, T("mode_" + key),
                          T("mode_%s_hint" % key), "OnBtnMode", mode, [icon, lock], anchor=ML, pivot=(0, 0.5)))
    return obj("SelectMode", [stretch()], [
        title(T("title_mode")),
        # From the left edge; the right arrow brings the last cards in (two steps of 160).
        obj("Strip", [rect(ML, (64, -10), (10, 10), (0, 0.5))], cards),
        # Under the strip, so they never cover a card.
        button("BtnLeft", BC, (-90, 34), (150, MIN_BUTTON), "\u25c0", 44, "OnBtnLeft", pivot=(0.5, 0)),
        button("BtnRight", BC, (90, 34), (150, MIN_BUTTON), "\u25b6", 44, "OnBtnRight", pivot=(0.5, 0)),
    ])


def city_picture():
    # Houses of three heights along a dark street.
    blocks = [(-150, 70, "#56657a"), (-90, 110, "#6b7b92"), (-30, 85, "#4f5d70"), (30, 125, "#62728a"),
              (90, 75, "#56657a"), (150, 100, "#6b7b92")]
    parts = [obj("House%d" % i, [rect(BC, (x, 30), (56, hh), (0.5, 0)), image(c)]) for i, (x, hh, c) in enumerate(blocks)]
    parts.append(obj("Street", [rect(BC, (0, 0), (380, 30), (0.5, 0)), image(ROAD)]))
    return obj("Picture", [rect(TC, (0, -150), (380, 160), (0.5, 1)), image("#243044ff")], parts)


def sport_picture():
    # An open road running into hills.
    parts = [obj("Hill%d" % i, [rect(BC, (x, 0), (wd, hh), (0.5, 0)), image(c)])
             for i, (x, wd, hh, c) in enumerate([(-110, 200, 70, "#3c6e47"), (100, 220, 95, "#2f5c3a")])]
    parts.append(obj("Road", [rect(BC, (0, 0), (120, 160), (0.5, 0)), image(ROAD)], [
        obj("Line%d" % i, [rect(BC, (0, 12 + i * 40), (8, 22), (0.5, 0)), image("#f5f5f5")]) for i in range(4)]))
    return obj("Picture", [rect(TC, (0, -150), (380, 160), (0.5, 1)), image("#6fa8d8ff")], parts)


def level_screen():
    size = (440, 440)
    return obj("SelectLevel", [stretch()], [
        title(T("title_level")),
        card("Level0", (-240, -40), size, "#6b7b92", T("level_city"), T("level_city_hint"), "OnBtnLevel", 0,
             [city_picture()], 40),
        card("Level1", (240, -40), size, "#3fbf5a", T("level_sport"), T("level_sport_hint"), "OnBtnLevel", 1,
             [sport_picture()], 40),
    ], active=False)


def lanes_picture(direction):
    # The road from above: the player's way is up; an oncoming half shows red arrows coming down.
    left, right = ONCOMING[direction]

    def half(name, x, oncoming):
        arrows = [label("Arrow%d" % i, BC, (0, 10 + i * 44), (60, 40), "\u25bc" if oncoming else "\u25b2", 30,
                        ACCENT if oncoming else WHITE, pivot=(0.5, 0)) for i in range(3)]
        return obj(name, [rect(BC, (x, 0), (80, 150), (0.5, 0))], arrows)

    return obj("Picture", [rect(TC, (0, -168), (180, 150), (0.5, 1)), image(ROAD)], [
        half("LeftHalf", -45, left),
        obj("Centre", [rect(BC, (0, 0), (6, 150), (0.5, 0)), image("#f5f5f5")]),
        half("RightHalf", 45, right),
    ])


def direction_screen():
    w, gap = 260, 22
    x0 = -1.5 * (w + gap)
    cards = [card("Direction%d" % d, (x0 + d * (w + gap), -40), (w, 440), ACCENT if d else GREEN, T("dir_%d" % d),
                  T("dir_%d_hint" % d), "OnBtnDirection", d, [lanes_picture(d)], 24,
                  # The names take two lines here: the hint starts below them.
                  hint_top=94, hint_height=56) for d in range(4)]
    return obj("SelectDirection", [stretch()], [title(T("title_direction"))] + cards, active=False)


def title(value):
    return label("Title", TC, (0, -40), (760, 80), value, FONT_TITLE, YELLOW, bold=True, pivot=(0.5, 1))


def loading_screen():
    return obj("Loading", [stretch(), image("#0d1117ff")], [
        label("GetReady", MC, (0, 150), (800, 80), T("get_ready"), FONT_TITLE, YELLOW, bold=True),
        label("Countdown", MC, (0, 10), (400, 180), "3", 150, WHITE, bold=True),
        label("Text", MC, (0, -150), (600, 60), T("loading"), FONT_BUTTON, GREY_TEXT),
    ], active=False)


def canvas():
    return obj("Canvas", [{"type": "Canvas", "matchWidthOrHeight": 1}, stretch()], [
        obj("Background", [stretch(), image(BACKGROUND)]),
        obj("Header", [rect(TC, (0, 0), (4000, 130), (0.5, 1)), image(BACKDROP)]),
        mode_screen(),
        level_screen(),
        direction_screen(),
        button("BtnBack", TL, (64, -30), (200, MIN_BUTTON), T("back"), FONT_BUTTON, "OnBtnBack", pivot=(0, 1)),
        loading_screen(),
        obj("Loading2", [stretch(), image("#0d1117ff")],
            [label("Text", MC, (0, 0), (600, 80), T("loading"), 48, WHITE, bold=True)], active=False),
    ])


def main_object():
    c = "/Canvas/"
    mode, level, lane = c + "SelectMode/Strip/Mode%d", c + "SelectLevel/Level%d", c + "SelectDirection/Direction%d"
    gui = {"type": "SelectGuiLevelCtrl",
           "selectModeGui": c + "SelectMode", "selectLevelGui": c + "SelectLevel",
           "selectDirectionGui": c + "SelectDirection", "loadingGui": c + "Loading", "loadingGui2": c + "Loading2",
           "btnBack": c + "BtnBack", "sliderPanel": c + "SelectMode/Strip",
           "scoreMode": [(mode % m) + "/Best" for m, *_ in MODES],
           "scoreLevel": [(level % i) + "/Best" for i in range(2)],
           "scoreLane": [(lane % d) + "/Best" for d in range(4)],
           "countdown": c + "Loading/Countdown"}
    for m, _key, _band, lock, _reason, _sign in MODES:
        gui[lock] = (mode % m) + "/Lock"
    return obj("MAIN", [{"type": "SelectLevelCtrl", "gameSceneName": "universal4", "prevScene": "garage2"},
                        gui, {"type": "ScoresXml"}], tag="MAIN")


def scene():
    return {
        "render": {"ambientIntensity": 0.6},
        "objects": [
            app_services(),
            main_object(),
            obj("SoundPlayer", [{"type": "AudioSource", "clip": "Sounds/click", "volume": 0.9, "loop": False,
                                 "playOnAwake": False}]),
            obj("MusicPlayer", [{"type": "AudioSource", "clip": "Sounds/music", "volume": 0.9, "loop": True,
                                 "playOnAwake": True}]),
            obj("Camera", [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 100}],
                tag="MainCamera", position=[0, 1, -10]),
            canvas(),
        ],
    }


def render_all():
    # The mode strip scrolls by design: its cards may stand beyond an edge until scrolled in.
    return checked_scene(SCENE, scene(), allowed=lambda fault: "/Strip/" in fault and "within" in fault)


def main():
    return run(__doc__, ASSETS_DIR, render_all)


if __name__ == "__main__":
    sys.exit(main())
