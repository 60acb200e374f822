#!/usr/bin/env python3
"""Writes the garage car templates assets/Garage/<Name>.json, one for every race car and in the
race list's order (gen_cars.CARS).

A garage car is its race car's model (body, wheels, shadow from the same definition in
gen_cars.py) without the race's driving parts (PlayerCar, physics, sounds, the camera points),
plus the garage's data: CarLocked (price, lock, identity, class, podium offsets) and UnitsCount.
The tuning root (parts, ride height, paint, performance values) is the race car's own.

    python3 tools/gen_garage_cars.py [--check] [--out DIR]     (DIR defaults to assets/Garage)
"""
import json
import os
import sys

import garage_data
from gen_cars import CARS, car_template
from gen_common import run

OUT_DIR = os.path.join(garage_data.ROOT, "assets", "Garage")

# What the garage keeps of a race car: the model. The rest drives, collides or films.
MODEL_CHILDREN = ("Body", "FrontWheels", "RearWheels", "Shadow")


def garage_template(c, tiers):
    race = car_template(c)
    children = [ch for ch in race["children"] if ch["name"] in MODEL_CHILDREN + ("Tuning",)]
    return {
        "name": c["name"],
        # Tagged like the race car: the paint finds the shown car's parts by it.
        "tag": "Player",
        "position": [0, 0, 0],
        "components": [
            {"type": "CarLocked", "carLocked": c["price"] > 0, "carPrice": c["price"], "realCarIndex": c["real"],
             "tier": tiers[c["real"]], "garageOffsetY": 0, "garageOffsetZ": 0},
            {"type": "UnitsCount", "carModePanelUnits": 3, "tuningModePanelUnits": 3},
        ],
        "children": children,
    }


def names():
    """The template names in garage (and race) order."""
    return [c["name"] for c in CARS]


def render_all():
    tiers = garage_data.tiers()
    return {c["name"] + ".json": json.dumps(garage_template(c, tiers), indent=1) + "\n" for c in CARS}


def main():
    return run(__doc__, OUT_DIR, render_all)


if __name__ == "__main__":
    sys.exit(main())
