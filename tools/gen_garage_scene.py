#!/usr/bin/env python3
"""Writes the menu-and-garage scene assets/scenes/garage2.json.

The scene holds two sides. The main menu sits on "MAIN1", built by tools/scene_main1.py:
`main1(t, GARAGE_GUI)` returns the menu's root objects (t is this scene's text table) and
`MENU_GUI` names the menu panel's path, which the garage shows again on back. The garage sits on "MAIN2" (tagged "MAIN"): the garage and
screen controllers and the wallet, the tuning controller with the upgrade records, the
turntable, the five camera points, the showroom and the garage canvas. Paths the menu side may
call: "/MAIN2" (CamView, ShowCar, GiftCar, AddPlayerMoney), GARAGE_GUI (the garage panel).

Every visible text comes from tools/text/garage2.json; widgets and the house style come from
gen_common.py, and the generator refuses a layout that breaks the house rules.

    python3 tools/gen_garage_scene.py [--check] [--out DIR]     (DIR defaults to the repository's assets/)
"""
import math
import os
import sys

from gen_common import (ACCENT, app_services, BC, BL, BR, BUTTON, DIM, FONT_BODY, FONT_BUTTON, FONT_SMALL, FONT_TITLE,
                        GREEN, GREY_TEXT, MC, MIN_BUTTON, ML, MR, PANEL, TC, TL, TR, WHITE, YELLOW, TextTable,
                        button, checked_scene, dialog, dialog_buttons, image, label, mesh_renderer, obj, panel,
                        rect, rgba, run, stretch, text)
import garage_data
import gen_garage_cars

try:
    import scene_main1
except ImportError:   # the menu side is not there yet
    scene_main1 = None

SCENE = "garage2"
MAIN = "/MAIN2"
TUNING = "/TuningController"
GARAGE_GUI = "/GarageCanvas/GarageGui"
GIFT_CARS = [1, 2, 4]
WHEEL_STORE, WHEEL_MODELS = garage_data.wheel_store()   # real car indices the daily bonus gives, in order

# Edges: nothing nearer the screen's sides than SIDE (4 % of a 19.5:9 screen is 62.4) nor
# nearer its top and bottom than END (4 % of 720 is 28.8).
SIDE = 72
END = 36
ROW = 110      # height of the bottom row of buttons

BAR_W, BAR_H = 220, 30
PANEL_W = 600


# --- 3D: the showroom --------------------------------------------------------------------------

def look(position, target):
    """Euler angles (pitch, yaw, 0) that point +z from position at target."""
    d = [t - p for p, t in zip(position, target)]
    yaw = math.degrees(math.atan2(d[0], d[2]))
    pitch = math.degrees(math.atan2(-d[1], math.hypot(d[0], d[2])))
    return [round(pitch, 2), round(yaw, 2), 0]


# View 1 the garage, 3 the front three-quarter and 4 the side (the podium turns to 30 and 85
# degrees for them): each keeps the car left of the centre, clear of the screens on the right.
# 2 the menu, 5 from above for turning by hand.
CAM_POINTS = [
    ((-5.6, 2.5, 7.6), (-1.7, 0.55, -1.4)),
    ((-2.6, 2.4, 7.8), (-2.0, 0.6, 0.0)),
    ((1.2, 1.8, 8.4), (-2.0, 0.5, 0.0)),
    ((0.6, 1.6, 8.8), (-2.3, 0.55, 0.0)),
    ((0.0, 5.8, 6.4), (0.0, 0.1, 0.2)),
]


def cam_points():
    return [obj("CamPoint%d" % (i + 1), position=list(p), rotation=look(p, t)) for i, (p, t) in enumerate(CAM_POINTS)]


def box(name, size, pos, color, **kw):
    return obj(name, [mesh_renderer("Box", size, color, **kw)], position=list(pos))


def showroom():
    floor = rgba("#24272d")
    wall = rgba("#30343c")
    trim = rgba("#41464f")
    glow = rgba("#f4f1e8")
    children = [
        box("Floor", (40, 0.1, 40), (0, -0.05, 0), floor),
        # A lighter disc of floor round the podium, like a stage.
        obj("Stage", [mesh_renderer("Cylinder", (9.5, 0.02, 9.5), rgba("#2d3139"), segments=48)], position=[0, 0.005, 0]),
        box("BackWall", (40, 9, 0.3), (0, 4.5, -9), wall),
        box("LeftWall", (0.3, 9, 40), (-11, 4.5, 0), wall),
        box("RightWall", (0.3, 9, 40), (11, 4.5, 0), wall),
        box("FrontWall", (40, 9, 0.3), (0, 4.5, 14), wall),
        box("Skirting", (40, 0.25, 0.35), (0, 0.12, -8.9), trim),
        box("SkirtingLeft", (0.35, 0.25, 40), (-10.9, 0.12, 0), trim),
        box("SkirtingRight", (0.35, 0.25, 40), (10.9, 0.12, 0), trim),
    ]
    # Light strips: two long bars across the back wall; lit by themselves, they give the room
    # its depth.
    for i, y in enumerate((2.2, 5.4)):
        children.append(box("WallLight%d" % i, (16, 0.12, 0.06), (0, y, -8.82), glow, unlit=True))
    # Brand-free backdrop: a dark panel behind the podium with a warm accent line.
    children.append(box("Backdrop", (12, 4.2, 0.1), (0, 2.6, -8.8), rgba("#1a1d22")))
    children.append(box("BackdropLine", (12, 0.05, 0.05), (0, 0.6, -8.72), rgba("#e8542f"), unlit=True))
    return obj("Showroom", [], children)


def lights():
    return [
        # Key light from the camera's side, above; a cooler rim from behind picks out the roof
        # line; a weak fill from the other side keeps the shadowed flank from going black.
        obj("KeyLight", [{"type": "Light", "lightType": "Directional", "color": "#fff2e0", "intensity": 1.05}],
            rotation=look((-4, 5, 6), (0, 0, 0))),
        obj("RimLight", [{"type": "Light", "lightType": "Directional", "color": "#cfe0ff", "intensity": 0.55}],
            rotation=look((5, 4, -7), (0, 0, 0))),
        obj("FillLight", [{"type": "Light", "lightType": "Directional", "color": "#e8ecf4", "intensity": 0.3}],
            rotation=look((6, 2, 3), (0, 0, 0))),
        obj("TopLight", [{"type": "Light", "lightType": "Point", "color": "#fff6ea", "intensity": 1.2, "range": 9}],
            position=[0, 5.5, 0]),
    ]


def podium():
    top = 0.16
    plate = rgba("#3a3f48")
    ring = rgba("#8a93a0")
    marks = rgba("#2a2e35")
    return obj("Podium", [
        {"type": "Podium", "direction": [0, 1, 0]},
        # The collider the pointer presses to turn the car by hand: the disc and the car above it.
        {"type": "BoxCollider", "center": [0, 1.0, 0], "size": [6.6, 2.0, 6.6]},
    ], [
        obj("Plate", [mesh_renderer("Cylinder", (6.4, top, 6.4), plate, offset=(0, top / 2, 0), segments=48)]),
        obj("Ring", [mesh_renderer("Cylinder", (6.7, 0.1, 6.7), ring, offset=(0, 0.05, 0), segments=48)]),
        # Marks across the plate show it turning even with no car on it.
        obj("MarkA", [mesh_renderer("Box", (6.0, 0.01, 0.08), marks, offset=(0, top + 0.005, 0))]),
        obj("MarkB", [mesh_renderer("Box", (0.08, 0.01, 6.0), marks, offset=(0, top + 0.005, 0))]),
        obj("Cars", position=[0, top, 0]),
    ])


# --- the garage canvas ------------------------------------------------------------------------

def caption_button(name, anchor, pos, size, t, key, method, color=BUTTON, pivot=None, font=FONT_BUTTON,
                   target=MAIN, argument=None, active=True):
    return button(name, anchor, pos, size, t(key), font, method, color, pivot, target=target, argument=argument,
                  active=active)


def up_panel(t):
    return obj("UpPanel", [stretch()], [
        panel("MoneyBox", TL, (SIDE, -END), (260, MIN_BUTTON), [
            label("Coin", ML, (16, 0), (44, 44), "\u25cf", 40, YELLOW, pivot=(0, 0.5)),
            label("Money", ML, (66, 0), (184, 80), "0", 40, YELLOW, "MiddleLeft", True, pivot=(0, 0.5)),
        ], pivot=(0, 1)),
        caption_button("BtnShop", TL, (SIDE + 272, -END), (170, MIN_BUTTON), t, "free_money", "ShowShop", GREEN,
                       (0, 1), font=FONT_SMALL, argument=True),
        label("Tier", TC, (0, -END), (240, 56), "", 40, YELLOW, bold=True, pivot=(0.5, 1)),
        obj("BonusLife", [rect(TC, (0, -END - 60), (200, 40), (0.5, 1)), image(ACCENT)],
            [label("Caption", MC, (0, 0), (200, 40), t("bonus_life"), FONT_SMALL, bold=True)], active=False),
        caption_button("BtnBack", TR, (-SIDE, -END), (200, MIN_BUTTON), t, "back", "OnBtnBack", pivot=(1, 1)),
    ])


def lock_icon(t):
    # The price label comes first: the screen writes the first label it finds inside.
    return obj("LockIcon", [rect(BC, (0, END + ROW + 12), (300, 100), (0.5, 0)), image("#a8342ae0")], [
        label("Price", MC, (0, -14), (300, 60), "0", 44, WHITE, bold=True),
        label("Caption", TC, (0, -6), (300, 30), t("locked"), FONT_SMALL, "#ffd9d0", bold=True, pivot=(0.5, 1)),
    ], active=False)


def bottom_row(name, entries, t, active=True, width=220, gap=12):
    """A row of buttons centred along the foot of the screen: entries are (name, key, method, colour)."""
    n = len(entries)
    x0 = -(n - 1) * (width + gap) / 2
    return obj(name, [stretch()], [
        caption_button(b, BC, (x0 + i * (width + gap), END), (width, ROW), t, key, method, color, (0.5, 0),
                       font=FONT_SMALL + 2)
        for i, (b, key, method, color) in enumerate(entries)
    ], active=active)


def car_screens(t):
    tuning = ("BtnTuning", "tuning", "OnBtnTuningMode", BUTTON)
    paint = ("BtnPaint", "paint", "OnBtnPaintMode", BUTTON)
    perf = ("BtnPerformance", "performance", "OnBtnConfigMode", BUTTON)
    car_mode = obj("CarModePanel", [stretch()], [
        bottom_row("Units3", [tuning, paint, perf], t, active=False),
        bottom_row("Units2", [paint, perf], t, active=False),
        bottom_row("Units0", [perf], t),
    ])
    select = obj("SelectCarPanel", [stretch()], [
        caption_button("BtnSelect", BC, (0, END), (300, ROW), t, "select", "OnBtnSelectCar", GREEN, (0.5, 0)),
    ], active=False)
    buy = obj("BuyCarPanel", [stretch()], [
        caption_button("BtnBuy", BC, (0, END), (300, ROW), t, "buy", "OnBtnBuyCar", ACCENT, (0.5, 0)),
    ], active=False)
    return [car_mode, select, buy]


def side_panel(name, t, title_key, rows, height, active=False):
    """A screen beside the car on the right, under the top bar and clear of the play button."""
    bottom = END + ROW + 14
    return panel(name, BR, (-SIDE, bottom), (PANEL_W, height), [
        label("Title", TL, (24, -18), (290, 60), t(title_key), 30, YELLOW, "MiddleLeft", True, pivot=(0, 1)),
    ] + rows, pivot=(1, 0), active=active)


def view_buttons(t):
    return [
        caption_button("BtnViewFront", TR, (-152, -12), (126, MIN_BUTTON), t, "view_front", "CamView", pivot=(1, 1),
                       font=FONT_SMALL - 2, argument=3),
        caption_button("BtnViewSide", TR, (-16, -12), (126, MIN_BUTTON), t, "view_side", "CamView", pivot=(1, 1),
                       font=FONT_SMALL - 2, argument=4),
    ]


def bar_row(name, t, key, y):
    here = GARAGE_GUI + "/ConfigModePanel/" + name + "/Bar/"
    bar = obj("Bar", [rect(ML, (212, 0), (BAR_W, BAR_H), (0, 0.5)), image("#0d1015ff"),
                      {"type": "ConfigBar", "maxValueImg": here + "Max", "curValueImg": here + "Cur",
                       "nxtValueImg": here + "Nxt"}], [
        obj("Nxt", [rect(ML, (0, 0), (0, BAR_H), (0, 0.5)), image("#b8f5c4b0")]),
        obj("Cur", [rect(ML, (0, 0), (0, BAR_H), (0, 0.5)), image(GREEN)]),
        obj("Max", [rect(ML, (0, 0), (4, BAR_H + 14), (0.5, 0.5)), image(WHITE)]),
    ])
    return obj(name, [rect(TL, (0, y), (PANEL_W, 100), (0, 1))], [
        label("Name", ML, (24, 0), (180, 60), t(key), FONT_SMALL, WHITE, "MiddleLeft", pivot=(0, 0.5)),
        bar,
        caption_button("BtnUpgrade", MR, (-16, 0), (130, MIN_BUTTON), t, "upgrade",
                       "OnBtnUpgrade" + name, GREEN, (1, 0.5), font=FONT_SMALL - 2, target=TUNING),
        obj("MaxMark", [rect(MR, (-16, 0), (130, MIN_BUTTON), (1, 0.5)), image("#ffd23a30")],
            [label("Caption", MC, (0, 0), (130, 60), t("max"), FONT_SMALL + 2, YELLOW, bold=True)], active=False),
    ])


def config_panel(t):
    rows = view_buttons(t) + [bar_row(n, t, n.lower(), -112 - i * 100)
                              for i, n in enumerate(("Acceleration", "Braking", "Handling"))]
    return side_panel("ConfigModePanel", t, "performance", rows, 420)


CATEGORIES = [("BtnFront", "part_front", 0), ("BtnBonnet", "part_bonnet", 1), ("BtnWheels", "part_wheels", 2),
              ("BtnRear", "part_rear", 3), ("BtnHeight", "part_height", 7)]
SWATCHES = 8


def tuning_panel(t):
    # Variant 3 offers every category; a car with no parts would show variant 0's note.
    w, gap = 176, 12
    buttons = []
    for i, (name, key, index) in enumerate(CATEGORIES):
        row, col = divmod(i, 3)
        buttons.append(caption_button(name, TL, (24 + col * (w + gap), -112 - row * (MIN_BUTTON + 12)),
                                      (w, MIN_BUTTON), t, key, "OnBtnCategory", pivot=(0, 1), font=FONT_SMALL,
                                      target=TUNING, argument=index))
    variants = [obj("Units3", [stretch()], buttons, active=False)] + [obj("Units%d" % n, [stretch()], [
        label("Note", MC, (0, -20), (500, 80), t("no_parts"), FONT_BODY, GREY_TEXT)] if n == 0 else [],
        active=n == 0) for n in (2, 1, 0)]
    return side_panel("TuningModePanel", t, "tuning", view_buttons(t) + variants, 340)


def paint_panel(t):
    # The swatches take their colours from the shown car's palette (PaintModePanel).
    w, gap = 118, 12
    swatches = []
    for i in range(SWATCHES):
        row, col = divmod(i, 4)
        swatches.append(button("Swatch%d" % i, TL, (24 + col * (w + gap), -112 - row * (MIN_BUTTON + 12)),
                               (w, MIN_BUTTON), None, FONT_SMALL, "OnBtnColor", WHITE, (0, 1), target=TUNING,
                               argument=i))
    here = GARAGE_GUI + "/PaintModePanel/"
    p = side_panel("PaintModePanel", t, "paint", view_buttons(t) + swatches, 340)
    p["components"].append({"type": "PaintModePanel", "buttons": [here + "Swatch%d" % i for i in range(SWATCHES)],
                            "btnOpacity": 1.0})
    return p


def select_tune_panel(t):
    return obj("SelectTunePanel", [stretch()], [
        caption_button("BtnSelectTune", BC, (0, END), (300, ROW), t, "install", "OnBtnSelectTune", GREEN, (0.5, 0),
                       target=TUNING, active=False),
        obj("BtnBuyTune", [rect(BC, (0, END), (300, ROW), (0.5, 0)), image(ACCENT),
                           {"type": "Button", "target": TUNING, "method": "OnBtnBuyTune"}], [
            label("Caption", TC, (0, -8), (280, 50), t("buy"), FONT_BUTTON, bold=True, pivot=(0.5, 1)),
            label("Price", BC, (0, 8), (280, 44), "0", FONT_SMALL + 4, YELLOW, bold=True, pivot=(0.5, 0)),
        ], active=False),
        obj("LblSelectTune", [rect(BC, (0, END), (300, ROW), (0.5, 0)), image("#ffd23a30")],
            [label("Caption", MC, (0, 0), (300, 60), t("installed"), FONT_BUTTON, YELLOW, bold=True)], active=False),
    ], active=False)


def close_button(t, key="cancel"):
    return ("BtnClose", t(key), "OnBtnCloseDialog")


def upgrade_dialog(name, t, title_key, accept):
    # The price sits directly under the dialog: the screen writes every direct child "Price".
    return dialog(name, (640, 380), t(title_key), None, dialog_buttons(target=MAIN, rows=[
        ("BtnAccept", t("upgrade"), accept, GREEN, TUNING), close_button(t)]), extra=[
        label("PriceCaption", MC, (-70, 20), (200, 60), t("upgrade_price"), FONT_BODY, GREY_TEXT, "MiddleRight"),
        label("Price", MC, (60, 20), (240, 70), "0", 48, YELLOW, "MiddleLeft", True),
    ])


def dialogs(t):
    ok = [close_button(t, "ok")]
    return [
        dialog("DialogBuyCar", (640, 360), t("buy_car_title"), t("buy_car_body"), dialog_buttons(target=MAIN, rows=[
            ("BtnAccept", t("buy"), "OnBtnPlayerAcceptBuyCar", ACCENT), close_button(t)])),
        dialog("DialogBuyTune", (640, 380), t("buy_part_title"), None, dialog_buttons(target=MAIN, rows=[
            ("BtnAccept", t("buy"), "OnBtnPlayerAcceptBuyTune", ACCENT, TUNING), close_button(t)]), extra=[
            label("PriceCaption", MC, (-70, 20), (200, 60), t("upgrade_price"), FONT_BODY, GREY_TEXT, "MiddleRight"),
            label("Price", MC, (60, 20), (240, 70), "0", 48, YELLOW, "MiddleLeft", True),
        ]),
        dialog("DialogNoMoney", (680, 360), t("no_money_title"), t("no_money_body"), dialog_buttons(target=MAIN, rows=
            [("BtnShop", t("free_money"), "ShowShop", GREEN, MAIN, True), close_button(t, "ok")])),
        upgrade_dialog("DialogUpgradeAcceleration", t, "upgrade_acceleration_title", "OnBtnAcceptUpgradeAcceleration"),
        upgrade_dialog("DialogUpgradeHandling", t, "upgrade_handling_title", "OnBtnAcceptUpgradeHandling"),
        upgrade_dialog("DialogUpgradeBraking", t, "upgrade_braking_title", "OnBtnAcceptUpgradeBraking"),
        dialog("DialogUpgradedToMax", (640, 360), t("max_title"), t("max_body"), dialog_buttons(ok, target=MAIN)),
    ]


def shop(t):
    return dialog("Shop", (680, 360), t("shop_title"), t("shop_body"), dialog_buttons(target=MAIN, rows=[
        ("BtnWatch", t("shop_watch"), "OnBtnFreeMoney", GREEN),
        ("BtnClose", t("cancel"), "ShowShop", BUTTON, MAIN, False)]))


def garage_gui(t, shown):
    return obj("GarageGui", [stretch()], [
        up_panel(t),
        lock_icon(t),
        button("BtnLeft", ML, (SIDE, 20), (110, 150), "\u25c0", 54, "OnBtnPrev", pivot=(0, 0.5), target=MAIN),
        button("BtnRight", MR, (-SIDE, 20), (110, 150), "\u25b6", 54, "OnBtnNext", pivot=(1, 0.5), target=MAIN),
        obj("RotateHint", [rect(TC, (0, -END), (600, 60), (0.5, 1)), text(t("rotate_hint"), FONT_BODY, WHITE)],
            active=False),
        caption_button("BtnRotate", BL, (SIDE, END), (170, ROW), t, "rotate", "OnBtnManualRotate", pivot=(0, 0),
                       font=FONT_SMALL + 2),
        caption_button("BtnPlay", BR, (-SIDE, END), (220, ROW), t, "play", "OnBtnFrwd", GREEN, (1, 0), font=44),
    ] + car_screens(t) + [
        config_panel(t),
        tuning_panel(t),
        paint_panel(t),
        select_tune_panel(t),
    ] + dialogs(t) + [
        shop(t),
        obj("Loading", [stretch(), image("#0d1117ff")],
            [label("Text", MC, (0, 0), (600, 80), t("loading"), 48, WHITE, bold=True)], active=False),
    ], active=shown)


def garage_gui_controller():
    g = GARAGE_GUI + "/"
    up = g + "UpPanel/"
    cfg = g + "ConfigModePanel/"
    tun = g + "TuningModePanel/"
    car = g + "CarModePanel/"
    sel = g + "SelectTunePanel/"
    fields = {
        "carModePanel": g + "CarModePanel", "configModePanel": g + "ConfigModePanel",
        "paintModePanel": g + "PaintModePanel", "tuningModePanel": g + "TuningModePanel",
        "buyCarPanel": g + "BuyCarPanel", "selectCarPanel": g + "SelectCarPanel", "tierLbl": up + "Tier",
        "selectTunePanel": g + "SelectTunePanel", "btnBuyTune": sel + "BtnBuyTune",
        "lblSelectTune": sel + "LblSelectTune", "btnSelectTune": sel + "BtnSelectTune",
        "leftBtn": g + "BtnLeft", "rightBtn": g + "BtnRight", "lockIcon": g + "LockIcon",
        "lblMoney": up + "MoneyBox/Money",
        "dialogBuyCar": g + "DialogBuyCar", "dialogBuyTune": g + "DialogBuyTune", "dialogNoMoney": g + "DialogNoMoney",
        "dialogUpgradeAcceleration": g + "DialogUpgradeAcceleration",
        "dialogUpgradeHandling": g + "DialogUpgradeHandling", "dialogUpgradeBraking": g + "DialogUpgradeBraking",
        "dialogUpgradedToMax": g + "DialogUpgradedToMax", "shop": g + "Shop",
        "accelerationBar": cfg + "Acceleration/Bar", "handlingBar": cfg + "Handling/Bar",
        "brakingBar": cfg + "Braking/Bar",
        "carModePanel2Unit": car + "Units2", "carModePanel3Unit": car + "Units3", "carModePanel0Unit": car + "Units0",
        "tuningModePanel3Unit": tun + "Units3", "tuningModePanel2Unit": tun + "Units2",
        "tuningModePanel1Unit": tun + "Units1", "tuningModePanel0Unit": tun + "Units0",
        "upPanel": up[:-1], "loadingLbl": g + "Loading", "btnBack": up + "BtnBack", "btnPlay": g + "BtnPlay",
        "oneBonusLifeLbl": up + "BonusLife",
    }
    for kind in ("Acceleration", "Braking", "Handling"):
        fields["max" + kind] = cfg + kind + "/MaxMark"
        fields["buy" + kind] = cfg + kind + "/BtnUpgrade"
    return dict({"type": "GarageGUIController"}, **fields)


def main2(menu_gui):
    return obj("MAIN2", [
        {"type": "GarageController2", "carsPrefabName": gen_garage_cars.names(), "podium": "/Podium",
         "cam": "/GarageCamera", "camPoint": ["/CamPoints/CamPoint%d" % (i + 1) for i in range(5)],
         "menuGui": menu_gui, "garageGui": GARAGE_GUI, "carsParent": "/Podium/Cars",
         "realCarIndexesForGift": GIFT_CARS, "nextScene": "select", "tutorialScene": "tutorial"},
        garage_gui_controller(),
        {"type": "PlayerMoney"},
    ], tag="MAIN")


def scene(t):
    if scene_main1:
        menu, menu_gui = scene_main1.main1(t, GARAGE_GUI), scene_main1.MENU_GUI
    else:   # the garage alone, shown from the start
        menu, menu_gui = [], ""
    p2 = CAM_POINTS[1]
    return {
        "render": {"ambientIntensity": 0.42, "ambientColor": "#dde3ee",
                   "fog": {"enabled": True, "color": "#1e2127", "start": 16, "end": 40}},
        "objects": [app_services()] + menu + [
            main2(menu_gui),
            obj("TuningController", [{"type": "TuningController", "isGarage": True, "wheels": WHEEL_MODELS},
                                     {"type": "UpgradesXml"}]),
            WHEEL_STORE,
            obj("SoundPlayer", [{"type": "AudioSource", "clip": "Sounds/click", "volume": 0.9, "loop": False,
                                 "playOnAwake": False}]),
            obj("GarageCamera", [{"type": "Camera", "fieldOfView": 45, "nearClipPlane": 0.1, "farClipPlane": 60,
                                  "clearWithSky": False, "backgroundColor": "#1e2127"}],
                tag="MainCamera", position=list(p2[0]), rotation=look(*p2)),
            obj("CamPoints", [], cam_points()),
            podium(),
            showroom(),
        ] + lights() + [
            obj("GarageCanvas", [{"type": "Canvas", "matchWidthOrHeight": 1}, stretch()], [garage_gui(t, not scene_main1)]),
        ],
    }


def render_all():
    return checked_scene(SCENE, scene(TextTable(SCENE)))


def main():
    return run(__doc__, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"), render_all)


if __name__ == "__main__":
    sys.exit(main())
