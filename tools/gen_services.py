#!/usr/bin/env python3
"""Writes the application's service objects: assets/Services/AppServices.json (the ad manager
with the build's ad settings and the game's own ad network, the analytics reporter and the
language holder; every
scene the game can start in holds an instance of it) and assets/Services/AdScreen.json (the
full-screen house ad).

The ad settings are the build's: the market, the video service's app identifier and the game
seconds between two interstitials. 240 s keeps ads to one between runs of a few minutes and
none after a short one; the first may come after half of it.

    python3 tools/gen_services.py [--check] [--out DIR]     (DIR defaults to the repository's assets/)
"""
import json
import os

from gen_common import (BC, BUTTON, FONT_BODY, FONT_BUTTON, FONT_SMALL, GREEN, GREY_TEXT, MC, PANEL, TC, TL, TR,
                        WHITE, YELLOW, button, check_layout, image, label, obj, rect, run, stretch)

MARKET = "GooglePlay"
VIDEO_NETWORK_ID = "oncoming-desktop"
DELAY_BETWEEN_ADS = 240.0

# What the house ads promote: a car of the garage, a mode, a road. A press stores the key and
# opens the scene: the garage on that car, the selection on that mode or road.
CREATIVES = [
    {"headline": "NEW CARS IN THE GARAGE", "headlineRu": "В ГАРАЖЕ НОВЫЕ МАШИНЫ",
     "body": "Faster cars, sharper handling.\nEarn coins on the road and drive one home.",
     "bodyRu": "Быстрее, послушнее, ярче.\nЗаработайте монеты на дороге и заберите свою.",
     "action": "TO THE GARAGE", "actionRu": "В ГАРАЖ",
     "accent": "#e8542f", "scene": "garage2", "key": "SelectedCarIndex", "value": 3},
    {"headline": "NIGHT RIDE", "headlineRu": "НОЧНАЯ ГОНКА",
     "body": "Headlights, lit windows and oncoming traffic.\nHow far can you go in the dark?",
     "bodyRu": "Фары, огни окон и встречный поток.\nКак далеко вы уедете в темноте?",
     "action": "PLAY AT NIGHT", "actionRu": "ИГРАТЬ НОЧЬЮ",
     "accent": "#3a5fd8", "scene": "select", "key": "GameMode", "value": 3},
    {"headline": "THE SPORT ROAD", "headlineRu": "СПОРТИВНАЯ ТРАССА",
     "body": "Open hills, long straights, no speed limit.\nSet a best score on the second road.",
     "bodyRu": "Холмы, длинные прямые, никаких ограничений.\nПоставьте рекорд на второй трассе.",
     "action": "TO THE ROAD", "actionRu": "НА ТРАССУ",
     "accent": "#2f8f46", "scene": "select", "key": "GameLevel", "value": 1},
]

TEXTS_EN = {"badge": "AD", "closeIn": "Close in {0}", "close": "CLOSE", "skip": "SKIP",
            "rewardIn": "Reward in {0} s", "rewardEarned": "Reward: {0} coins",
            "rewardLost": "Reward lost: rewards are paid in the garage",
            "skipLoses": "Skipping forfeits the reward"}
TEXTS_RU = {"badge": "РЕКЛАМА", "closeIn": "Закрыть через {0}", "close": "ЗАКРЫТЬ", "skip": "ПРОПУСТИТЬ",
            "rewardIn": "Награда через {0} с", "rewardEarned": "Награда: {0} монет",
            "rewardLost": "Награда потеряна: её выдают только в гараже",
            "skipLoses": "Если пропустить, награды не будет"}


def app_services():
    return obj("AppServices", [
        {"type": "AdsManager", "market": MARKET, "videoNetworkId": VIDEO_NETWORK_ID,
         "videoRewardZone": "rewardedVideo", "videoDefaultZone": "video", "delayBetweenAds": DELAY_BETWEEN_ADS},
        {"type": "HouseAdNetwork", "fillRate": 0.85, "initSeconds": 0.5, "loadSeconds": 1.5,
         "closeAfterSeconds": 3, "rewardSeconds": 15, "rewardAmount": 1000, "seed": 0,
         "screenTemplate": "Services/AdScreen", "rewardedPlacements": ["rewardedVideo"], "creatives": CREATIVES},
        {"type": "Analytics2"},
        # The language of the whole application; the stored choice, or the system's on a first start.
        {"type": "Localizator"},
    ])


def ad_screen():
    # A modal card on a dark backdrop; the backdrop is a button without a handler, so presses
    # anywhere outside the ad's own buttons go nowhere.
    card = obj("Card", [rect(MC, (0, -40), (920, 500)), image(PANEL)], [
        obj("Accent", [rect(TC, (0, 0), (920, 16), (0.5, 1)), image("#e8542f")]),
        obj("Badge", [rect(TL, (28, -40), (150, 44), (0, 1)), image("#00000080")],
            [label("Text", MC, (0, 0), (150, 44), "AD", FONT_SMALL, GREY_TEXT, bold=True)]),
        label("Headline", TC, (0, -90), (860, 80), "", 46, YELLOW, bold=True, pivot=(0.5, 1)),
        label("Body", TC, (0, -170), (860, 110), "", FONT_BODY, WHITE, pivot=(0.5, 1)),
        label("Status", BC, (0, 150), (860, 70), "", FONT_SMALL + 4, GREY_TEXT, pivot=(0.5, 0)),
        button("BtnOpen", BC, (0, 36), (460, 100), "OPEN", FONT_BUTTON, "OnBtnOpen", GREEN, (0.5, 0), target="."),
    ])
    return obj("AdScreen", [
        {"type": "Canvas", "matchWidthOrHeight": 1, "sortOrder": 100}, stretch(),
        {"type": "AdScreen", "card": "Card/Accent", "badge": "Card/Badge", "headline": "Card/Headline",
         "body": "Card/Body", "status": "Card/Status", "closeButton": "BtnClose", "skipButton": "BtnSkip",
         "openButton": "Card/BtnOpen", "textsEn": TEXTS_EN, "textsRu": TEXTS_RU},
    ], [
        obj("Backdrop", [stretch(), image("#05070bf0"), {"type": "Button"}]),
        card,
        button("BtnClose", TR, (-72, -40), (260, 100), "CLOSE", FONT_BUTTON - 2, "OnBtnClose", BUTTON, (1, 1), target="."),
        button("BtnSkip", TR, (-72, -40), (300, 100), "SKIP", FONT_BUTTON - 2, "OnBtnSkip", BUTTON, (1, 1), target="."),
    ])


def dump(o):
    return json.dumps(o, indent=1, ensure_ascii=False) + "\n"


def render_all():
    screen = ad_screen()
    faults = check_layout(screen)
    if faults:
        raise SystemExit("ad screen layout: " + "; ".join(faults))
    return {"Services/AppServices.json": dump(app_services()), "Services/AdScreen.json": dump(screen)}


def main():
    return run(__doc__, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"), render_all)


if __name__ == "__main__":
    raise SystemExit(main())
