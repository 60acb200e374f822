#!/usr/bin/env python3
"""Writes the default texts of the two record files, assets/Text/Scores.txt and
assets/Text/Upgrades.txt, from the car roster (game/core/car_roster.h) and the salt
(game/progress/build_settings.h). Run it after changing either; the test
RecordDefaults.CommittedTextsMatchTheCode fails until the output is committed."""
import hashlib
import pathlib
import re
import sys

from gen_common import run

ROOT = pathlib.Path(__file__).resolve().parent.parent

LEVELS = range(0, 2)      # city, sport
MODES = range(1, 7)       # FreeRide .. Retro; the tutorial's score is never written
DIRECTIONS = range(0, 4)

HEADER = ('<?xml version="1.0" encoding="utf-8"?>\n'
          '<Information xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
          'xmlns:xsd="http://www.w3.org/2001/XMLSchema">\n')


def salt():
    text = (ROOT / "game/progress/build_settings.h").read_text()
    return re.search(r'randomString\s*=\s*"([^"]*)"', text).group(1)


def roster():
    text = (ROOT / "game/core/car_roster.h").read_text()
    body = text[text.index("kCarRoster"):]
    return [int(n) for n in re.findall(r"\{\s*(-?\d+)\s*,\s*Tier::\w+\s*\}", body)]


def scores_text():
    zero_id = hashlib.md5(("0" + salt()).encode("utf-8")).hexdigest()
    lines = [HEADER, "  <Scores>\n"]
    for level in LEVELS:
        for mode in MODES:
            for lane in DIRECTIONS:
                lines.append(f'    <Score game_level="{level}" game_mode="{mode}" '
                             f'game_lane="{lane}" score_value="0" score_id="{zero_id}" />\n')
    lines.append("  </Scores>\n</Information>\n")
    return "".join(lines)


def upgrades_text():
    lines = [HEADER, "  <Upgrades>\n"]
    for car in roster():
        lines.append(f'    <Upgrade car_index="{car}" car_color="0" '
                     'installed_upgrades="11111111" installed_tuning="00000000" '
                     'cur_acceleration="0" cur_braking="0" cur_handling="0" />\n')
    lines.append("  </Upgrades>\n</Information>\n")
    return "".join(lines)


def render_all():
    return {"Scores.txt": scores_text(), "Upgrades.txt": upgrades_text()}


def main():
    return run(__doc__, str(ROOT / "assets/Text"), render_all)


if __name__ == "__main__":
    sys.exit(main())
