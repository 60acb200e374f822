"""The garage's side of every car, kept beside the car table of gen_cars.py: class, lock and
the performance ranges. The race car templates (gen_cars.py) and the garage car templates
(gen_garage_cars.py) both take the ranges from `upgrades()`, so a race car drives exactly the
values the garage sold.

Performance values are the race car's own: top speed in units per second, handling and braking
as PlayerCar reads them. Every value takes UPGRADE_STEPS upgrades of one step from its start,
which lifts it by about UPGRADE_SHARE (the count of each is one digit in the records and starts
at 1, so at most eight upgrades fit). The garage draws them as bars where 100 fills the bar.
"""
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent

UPGRADE_STEPS = 5
UPGRADE_SHARE = 0.3
BAR_FULL = 104   # the highest value a bar must hold (the fastest car fully upgraded)


def tiers():
    """{real car index: tier name} from the roster in game/core/car_roster.h."""
    text = (ROOT / "game/core/car_roster.h").read_text()
    body = text[text.index("kCarRoster"):]
    return {int(n): t for n, t in re.findall(r"\{\s*(-?\d+)\s*,\s*Tier::(\w+)\s*\}", body)}


def _range(start, limit=None):
    step = max(1, round(start * UPGRADE_SHARE / UPGRADE_STEPS + 0.2))
    if limit is not None:
        # The bars end at BAR_FULL: the fastest car climbs by less.
        while start + step * UPGRADE_STEPS > limit and step > 1:
            step -= 1
    return start, start + step * UPGRADE_STEPS, step


def upgrades(c):
    """The Upgrades component of car row `c` of gen_cars.CARS (template values; the current
    values start at the minima and are replaced by the records)."""
    speed = _range(c["maxSpeed"], BAR_FULL)
    handling = _range(c["handling"])
    braking = _range(c["braking"])
    return {
        "type": "Upgrades", "carIndex": c["real"], "veryLowSpeed": c["low"], "speedUp": c["speedUp"],
        "curSpeed": speed[0], "curHandling": handling[0], "curBraking": braking[0],
        "minSpeed": speed[0], "minHandling": handling[0], "minBraking": braking[0],
        "maxSpeed": speed[1], "maxHandling": handling[1], "maxBraking": braking[1],
        "upgradeSpeedValue": speed[2], "upgradeHandlingValue": handling[2], "upgradeBrakingValue": braking[2],
    }
