"""The main menu side of the menu-and-garage scene "garage2": the scene object "MAIN1" with the
menu's components, and the menu canvas (drawn over the garage's) with the menu, the options, the
daily-bonus dialog in its two variants, the more-games strip and a random tip.

tools/gen_garage_scene.py calls main1(t) with the scene's text table (tools/text/garage2.json,
the "menu_" keys) and puts the objects it returns into the scene. The link addresses are the
game's own settings, here and nowhere else; MenuController opens only https addresses.

GARAGE_GUI is the garage's panel (the menu hides it on entry and shows it on play); MENU_GUI is
the menu panel, which the garage shows again on its back button.
"""
from gen_common import (ACCENT, BC, BL, BR, BUTTON, DIM, FONT_BODY, FONT_BUTTON, FONT_SMALL, FONT_TITLE, GREEN,
                        GREY_TEXT, MC, MIN_BUTTON, ML, MR, PANEL, TC, TL, TR, WHITE, YELLOW, button, dialog,
                        image, label, obj, panel, rect, stretch, text)

MAIN1 = "/MAIN1"
CANVAS = "/MenuCanvas/"
MENU_GUI = CANVAS + "Menu"
GARAGE_GUI = "/GarageCanvas/GarageGui"   # the garage's panel, as tools/gen_garage_scene.py names it
DAILY_BONUS = 1000

# The store's app page: an app identifier follows (the game's own is a build setting).
STORE_APP_PAGE = "https://store.oncoming.example/app?id="
PUBLISHER_PAGE = "https://store.oncoming.example/publisher/oncoming-team"
SOCIAL_LINK_A = "https://club.oncoming.example/"
SOCIAL_LINK_B = "https://news.oncoming.example/"

# Our other games on the strip: text key, colour, store identifier.
MORE_GAMES = [
    ("menu_game_snow", "#4a90d9", "com.oncoming.snowrally"),
    ("menu_game_crane", "#f0a030", "com.oncoming.harborcrane"),
    ("menu_game_tractor", "#3fbf5a", "com.oncoming.tinytractors"),
    ("menu_game_courier", "#a066d3", "com.oncoming.skycourier"),
]
TILE, TILE_GAP = (116, 120), 12
STRIP_DRIFT = 24   # the strip drifts this far either side of its rest

TIPS = ["menu_tip_oncoming", "menu_tip_close", "menu_tip_fast", "menu_tip_upgrades", "menu_tip_camera"]


def grouped(n):
    """Money as the game shows it: "0 000"."""
    s = str(n)
    return s[:-3] + " " + s[-3:] if n >= 1000 else s


def menu_button(name, pos, size, caption, method, color=BUTTON, font=FONT_BUTTON, anchor=ML, pivot=(0, 0.5)):
    return button(name, anchor, pos, size, caption, font, method, color, pivot, target=MAIN1)


def more_games(t):
    n = len(MORE_GAMES)
    x0 = -(n - 1) * (TILE[0] + TILE_GAP) / 2
    tiles = []
    for i, (key, color, _id) in enumerate(MORE_GAMES):
        tile = button("App%d" % i, MC, (x0 + i * (TILE[0] + TILE_GAP), 0), TILE, None, FONT_SMALL, "OnBtnApp",
                      color, target=CANVAS + "Menu/MoreGames", argument=i)
        tile["children"] = [label("Name", MC, (0, 0), (TILE[0] - 10, TILE[1] - 10), t(key), 20, WHITE, bold=True)]
        tiles.append(tile)
    width = n * TILE[0] + (n - 1) * TILE_GAP + 2 * STRIP_DRIFT + 24
    strip = obj("Strip", [rect(MC, (0, -24), (10, 10))], tiles)
    more = {"type": "MoreGamesGui", "moveSlider": True, "slider": CANVAS + "Menu/MoreGames/Strip",
            "sliderSpeed": 8, "leftSliderLimit": STRIP_DRIFT, "rightSliderLimit": -STRIP_DRIFT,
            "buttons": [CANVAS + "Menu/MoreGames/Strip/App%d" % i for i in range(n)],
            "appBundleIdentifier": [g[2] for g in MORE_GAMES], "storeAppPage": STORE_APP_PAGE}
    return obj("MoreGames", [rect(MR, (-64, -40), (width, 210), (1, 0.5)), image(PANEL), more], [
        label("Title", TC, (0, -10), (width - 30, 40), t("menu_more_games"), FONT_SMALL, GREY_TEXT, pivot=(0.5, 1)),
        strip,
    ])


def tips(t):
    # Hints shows one child at random.
    return obj("Tips", [rect(BC, (0, 36), (1100, 56), (0.5, 0)), {"type": "Hints"}],
               [label("Tip%d" % i, MC, (0, 0), (1100, 56), t(key), FONT_SMALL, GREY_TEXT) for i, key in enumerate(TIPS)])


def save_notice(t):
    # Under the title, shown only when this run's progress cannot be saved (SaveNotice).
    return obj("SaveNotice", [rect(TL, (64, -142), (720, 40), (0, 1)),
                              {"type": "SaveNotice", "notice": MENU_GUI + "/SaveNotice/Text"}], [
        obj("Text", [stretch(), text(t("menu_not_saving"), FONT_SMALL, YELLOW, "MiddleLeft")], active=False),
    ])


def menu_panel(t):
    return obj("Menu", [stretch()], [
        obj("Shade", [stretch(), image("#10141cc8")]),
        obj("Emblem", [rect(TL, (64, -30), (110, 110), (0, 1)), image("#ffffffff", "Sprites/Logo")]),
        label("Title", TL, (190, -38), (700, 90), t("menu_title"), 72, YELLOW, "MiddleLeft", True, pivot=(0, 1)),
        menu_button("BtnSocialA", (-64, -36), (220, MIN_BUTTON), t("menu_social_a"), "OnBtnSocialA", anchor=TR,
                    pivot=(1, 1)),
        menu_button("BtnSocialB", (-304, -36), (220, MIN_BUTTON), t("menu_social_b"), "OnBtnSocialB", anchor=TR,
                    pivot=(1, 1)),
        menu_button("BtnPlay", (64, 100), (440, 130), t("menu_play"), "OnBtnPlay", GREEN, 56),
        menu_button("BtnOptions", (64, -40), (440, MIN_BUTTON), t("menu_options"), "OnBtnOptions"),
        menu_button("BtnRate", (64, -150), (214, MIN_BUTTON), t("menu_rate"), "OnBtnRate"),
        menu_button("BtnExit", (290, -150), (214, MIN_BUTTON), t("menu_exit"), "OnBtnExit", "#a8342acc"),
        button("BtnMoreGames", MR, (-64, 130), (380, MIN_BUTTON), t("menu_publisher"), FONT_BUTTON,
               "OnBtnMoreGames", pivot=(1, 0.5), target=MAIN1),
        more_games(t),
        tips(t),
        save_notice(t),
    ])


def slider(name, y, caption, method):
    """A caption and a volume slider, the whole row thumb-high."""
    path = CANVAS + "Options/Box/" + name
    return [
        label(name + "Caption", TC, (-250, y), (200, MIN_BUTTON), caption, FONT_BODY, WHITE, "MiddleLeft", pivot=(0.5, 1)),
        obj(name, [rect(TC, (90, y), (460, MIN_BUTTON), (0.5, 1)),
                   {"type": "Slider", "target": MAIN1, "method": method, "fillRect": path + "/Track/Fill",
                    "handleRect": path + "/Handle"}], [
            obj("Track", [rect(ML, (0, 0), (460, 16), (0, 0.5)), image("#3a4658ff")], [
                obj("Fill", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "pivot": [0, 0.5],
                              "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}, image(GREEN)]),
            ]),
            obj("Handle", [{"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                            "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [40, 64]}, image(WHITE)]),
        ]),
    ]


def control_choice(name, x, caption, kind):
    # The frame behind the button turns green for the chosen control type (ControlPanel).
    return [obj(name + "Frame", [rect(TC, (x, -346), (248, 108), (0.5, 1)), image(WHITE)]),
            button(name, TC, (x, -352), (236, MIN_BUTTON), caption, FONT_BUTTON, "OnBtnControl", PANEL,
                   (0.5, 1), target=CANVAS + "Options/Box", argument=kind)]


def options_panel(t):
    box = CANVAS + "Options/Box/"
    rows = [label("Title", TC, (0, -22), (700, 64), t("menu_options_title"), FONT_TITLE, YELLOW, bold=True,
                  pivot=(0.5, 1))]
    rows += slider("Sound", -110, t("menu_sound"), "SliderVolumeSound")
    rows += slider("Music", -216, t("menu_music"), "SliderVolumeMusic")
    rows.append(label("ControlsCaption", TC, (-250, -352), (200, MIN_BUTTON), t("menu_controls"), FONT_BODY, WHITE,
                      "MiddleLeft", pivot=(0.5, 1)))
    rows += control_choice("BtnTilt", -10, t("menu_tilt"), 0)
    rows += control_choice("BtnButtons", 250, t("menu_buttons"), 1)
    rows.append(button("BtnLang", BC, (-150, 28), (280, MIN_BUTTON), t("menu_language"), FONT_BUTTON, "OnBtnLang",
                       pivot=(0.5, 0), target=MAIN1))
    rows.append(button("BtnBack", BC, (150, 28), (280, MIN_BUTTON), t("menu_back"), FONT_BUTTON, "OnBtnBack", GREEN,
                       (0.5, 0), target=MAIN1))
    control = {"type": "ControlPanel", "frames": [box + "BtnTiltFrame", box + "BtnButtonsFrame"]}
    return obj("Options", [stretch(), image(DIM), {"type": "Button"}],
               [obj("Box", [rect(MC, (0, 0), (820, 600)), image(PANEL), control], rows)], active=False)


def bonus_panel(t):
    amount = "+" + grouped(DAILY_BONUS)
    only_money = obj("OnlyMoney", [stretch()], [
        label("Body", TC, (0, -110), (620, 90), t("menu_bonus_money"), FONT_BODY, WHITE, pivot=(0.5, 1)),
        label("Amount", MC, (0, -10), (500, 100), amount, 80, YELLOW, bold=True),
    ])
    money_car = obj("MoneyCar", [stretch()], [
        label("Body", TC, (0, -100), (620, 90), t("menu_bonus_car"), FONT_BODY, WHITE, pivot=(0.5, 1)),
        label("Amount", MC, (-120, -20), (320, 100), amount, 64, YELLOW, bold=True),
        obj("CarBadge", [rect(MC, (160, -20), (220, 84)), image(ACCENT)],
            [label("Caption", MC, (0, 0), (220, 84), t("menu_bonus_new_car"), FONT_BUTTON, WHITE, bold=True)]),
    ])
    take = button("BtnTake", BC, (0, 28), (300, MIN_BUTTON), t("menu_bonus_take"), FONT_BUTTON, "TakeDailyBonus",
                  GREEN, (0.5, 0), target=MAIN1)
    d = dialog("DailyBonus", (700, 440), t("menu_bonus_title"), None, [only_money, money_car, take])
    return d


def main1_object(garage_gui):
    c = CANVAS
    return obj("MAIN1", [
        {"type": "MenuController", "dailyBonus": DAILY_BONUS, "menuGui": MENU_GUI, "garageGui": garage_gui,
         "googlePubAcc": PUBLISHER_PAGE, "SocialLinkA": SOCIAL_LINK_A, "SocialLinkB": SOCIAL_LINK_B,
         "storeAppPage": STORE_APP_PAGE, "music": ["/MusicPlayer"], "sound": ["/SoundPlayer"],
         "musicSlider": c + "Options/Box/Music", "soundSlider": c + "Options/Box/Sound"},
        {"type": "GUIMenuController", "mainMenuGui": MENU_GUI, "garageGui": garage_gui, "optionsGui": c + "Options",
         "dailyBonus": c + "DailyBonus", "dailyBonusPanelOnlyMoney": c + "DailyBonus/Box/OnlyMoney",
         "dailyBonusPanelMoneyCar": c + "DailyBonus/Box/MoneyCar"},
        {"type": "DailyBonus"},
    ])


def main1(t, garage_gui=GARAGE_GUI):
    """The menu's scene objects: "MAIN1", the music it plays and its canvas. The click is the
    scene's "SoundPlayer", which the garage side holds."""
    return [
        main1_object(garage_gui),
        obj("MusicPlayer", [{"type": "AudioSource", "clip": "Sounds/music", "volume": 0.9, "loop": True,
                             "playOnAwake": True}]),
        obj("MenuCanvas", [{"type": "Canvas", "matchWidthOrHeight": 1, "sortOrder": 1}, stretch()], [
            menu_panel(t),
            options_panel(t),
            bonus_panel(t),
        ]),
    ]
