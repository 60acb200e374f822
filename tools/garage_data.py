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


# --- tuning parts, ride height and paint ---------------------------------------------------------
#
# Every car gets the same four categories, shaped to its own body: front bumper, bonnet, wheels
# and rear bumper (positions 0-3 of the tuning text), three choices each with the stock one free
# and fitted, plus the ride height (position 7). Part models hang from the body, so they lean
# with it, sink with the ride height and blink with the car; wheel sets borrow their rims from
# the scene's wheel store and sit on the car's wheels, so they turn with them.

from gen_common import mesh_renderer, node, rgba  # noqa: E402

PALETTE = ["#c81e1e", "#1f4fb8", "#e8b800", "#e8e8e8", "#1c1c1c", "#2e8b3a", "#e05a00", "#7a2a8c"]
PALETTE_SIZE = 8
RIDE_HEIGHTS = [0, 0.05, 0.1, 0.15]
RIDE_HEIGHTS_HEAVY = [0, 0.04, 0.08]   # the tank's tracks and the truck's box hang from the body
WHEEL_STYLES = [("Gold", "#d4a017", "#8a6a10"), ("Chrome", "#e4e8ec", "#3a3f46")]
WHEELS_STORE = "/WheelsStore"
DARK = rgba("#262626")
CHROME = rgba("#d0d0d0")
WHITE = rgba("#f2f2f2")


def shade(hex_text):
    """The car paint's shade (gen_cars.paint), kept here so the palette matches the body."""
    import gen_cars
    return gen_cars.paint(hex_text)


def part_price(c, k):
    base = {1: 0.04, 2: 0.07}[k]
    floor = {1: 500, 2: 900}[k]
    return max(floor, int(round(c["price"] * base, -2)))


def wheel_store():
    """The scene object that holds the borrowed rims: one per wheel slot and style, hidden."""
    models = []
    for name, rim, inner in WHEEL_STYLES:
        for slot in ("FL", "FR", "RL", "RR"):
            models.append(node("Rim%s%s" % (name, slot), active=False, components=[
                mesh_renderer("Cylinder", (0.5, 0.42, 0.5), rgba(rim), axis=0, segments=12)], children=[
                node("Spokes", components=[mesh_renderer("Box", (0.44, 0.1, 0.46), rgba(inner))]),
                node("SpokesCross", components=[mesh_renderer("Box", (0.44, 0.46, 0.1), rgba(inner))]),
            ]))
    store = node("WheelsStore", components=[
        {"type": "WheelsStore", "wheels": ["%s/%s" % (WHEELS_STORE, m["name"]) for m in models]}], children=models)
    return store, ["%s/%s" % (WHEELS_STORE, m["name"]) for m in models]


def _models(c):
    """The part models under the body: {category: [None, (name, [parts], colourable), ...]}."""
    L, W, H, clear = c["L"], c["W"], c["H"], c["clear"]
    top = clear + H
    col = shade(c["color"])
    truck, tank = c["style"] == "truck", c["style"] == "tank"
    rear_top = top + (1.9 if truck else 0)
    if c["cabin"] and not truck:
        cl, ch, cz = c["cabin"]
        if cz - cl / 2 < -L / 2 + 0.7:   # the roof runs to the tail: the wing stands on the roof
            rear_top = top + ch

    def box(name, size, pos, color):
        return node(name, pos, active=False, components=[mesh_renderer("Box", size, color)])

    front = [
        ("TuneSplitter", [box("TuneSplitter", (W + 0.12, 0.07, 0.4), (0, clear + 0.03, L / 2 + 0.12), DARK)], False),
        ("TuneBullBar", [node("TuneBullBar", (0, 0, L / 2 + 0.2), active=False, components=[
            mesh_renderer("Box", (W * 0.8, 0.09, 0.09), CHROME, offset=(0, clear + H * 0.7, 0))], children=[
            node("Lower", components=[mesh_renderer("Box", (W * 0.8, 0.09, 0.09), CHROME, offset=(0, clear + 0.15, 0))]),
            node("PostL", components=[mesh_renderer("Box", (0.09, H * 0.7, 0.09), CHROME, offset=(-W * 0.3, clear + H * 0.4, 0))]),
            node("PostR", components=[mesh_renderer("Box", (0.09, H * 0.7, 0.09), CHROME, offset=(W * 0.3, clear + H * 0.4, 0))]),
        ])], False),
    ]
    bonnet_z = L / 2 - (1.2 if truck else 0.8)
    bonnet = [
        ("TuneScoop", [box("TuneScoop", (W * 0.36, 0.14, 0.7), (0, top + 0.07, bonnet_z), col)], True),
        ("TuneStripes", [node("TuneStripes", (0, top + 0.012, bonnet_z), active=False, components=[
            mesh_renderer("Box", (0.16, 0.025, 1.2), WHITE, offset=(-0.2, 0, 0))], children=[
            node("Right", components=[mesh_renderer("Box", (0.16, 0.025, 1.2), WHITE, offset=(0.2, 0, 0))])])], False),
    ]
    wing_z = -L / 2 + 0.35
    rear = [
        ("TuneDiffuser", [box("TuneDiffuser", (W * 0.92, 0.16, 0.34), (0, clear + 0.02, -L / 2 - 0.12), DARK)], False),
        ("TuneWing", [node("TuneWing", (0, rear_top, wing_z), active=False, components=[
            mesh_renderer("Box", (W * 0.98, 0.07, 0.45), col, offset=(0, 0.38, 0))], children=[
            node("PostL", components=[mesh_renderer("Box", (0.07, 0.36, 0.14), DARK, offset=(-W * 0.3, 0.18, 0))]),
            node("PostR", components=[mesh_renderer("Box", (0.07, 0.36, 0.14), DARK, offset=(W * 0.3, 0.18, 0))]),
        ])], True),
    ]
    return {"front": front, "bonnet": bonnet, "rear": rear}


def body_part_models(c):
    """The part models to add to the car's body (all hidden; the tuning controller shows the fitted ones)."""
    out = []
    for entries in _models(c).values():
        for _name, parts, _colourable in entries:
            out.extend(parts)
    return out


def _part(c, category, kind, k, originals, colourable=False, wheel=None):
    comps = [{"type": "CommonPart", "carPartCategoryName": kind, "carPartIndex": k, "tuneLocked": k > 0,
              "tunePrice": 0 if k == 0 else part_price(c, k)}]
    original = {"type": "OriginalPart", "originalPart": originals, "colorSetting": "Tuning/ColorSettings",
                "colorable": colourable}
    if wheel is not None:
        original.update({"isWheel": True, "partNumInStore": wheel[0], "originalPart": [],
                         "attachmentPoint": wheel[1], "dontScaledToAttachPoint": True})
    comps.append(original)
    return node("%sPart%d" % (category, k), components=comps)


def _category(name, kind, index, parts):
    return node(name, components=[{"type": "CarPartCategory", "carPartCategoryName": kind,
                                   "carPartCategoryIndex": index,
                                   "parts": ["Tuning/%s/%s" % (name, p["name"]) for p in parts]}], children=parts)


def tuning_root(c, wheel_paths, body_parts):
    """The tuning root of car row `c`: its part categories, the ride height, the paint and the
    performance values. `wheel_paths` are the car's wheels (front pair first), `body_parts` the
    body's children (the parts painted in the body colour are those of the body's colour)."""
    col = shade(c["color"])
    models = _models(c)
    cats = []
    for name, kind, index, key in (("FrontBumper", "BumperFront", 0, "front"), ("Bonnet", "Bonnet", 1, "bonnet"),
                                   ("RearBumper", "BumperRear", 3, "rear")):
        parts = [_part(c, name, kind, 0, [])]
        for k, (model, _p, colourable) in enumerate(models[key], start=1):
            parts.append(_part(c, name, kind, k, ["Body/" + model], colourable))
        cats.append((index, _category(name, kind, index, parts)))
    slots = wheel_paths[:4]
    hubs = [p + "/Hub" for p in slots] if c["style"] != "tank" else []
    wheel_parts = [_part(c, "Wheels", "Wheels", 0, hubs)]
    for k in range(1, len(WHEEL_STYLES) + 1):
        wheel_parts.append(_part(c, "Wheels", "Wheels", k, [], wheel=([4 * (k - 1) + i for i in range(4)], slots)))
    cats.append((2, _category("Wheels", "Wheels", 2, wheel_parts)))
    cats.sort(key=lambda x: x[0])

    palette = [c["color"]] + [p for p in PALETTE if p.lower() != c["color"].lower()][:PALETTE_SIZE - 1]
    painted = ["Body/" + p["name"] for p in body_parts
               if any(comp.get("material", {}).get("color") == col for comp in p.get("components", []))]
    heavy = c["style"] in ("tank", "truck")
    return node("Tuning", tag="Tuning", components=[upgrades(c)], children=[cat for _i, cat in cats] + [
        node("ColorSettings", components=[{"type": "ColorSetting", "carColor": col, "colorableParts": painted,
                                           "carColors": [shade(h) for h in palette]}]),
        node("RideHeight", components=[{"type": "LowRider", "height": RIDE_HEIGHTS_HEAVY if heavy else RIDE_HEIGHTS,
                                        "scale": 0, "car": "Body", "stockWheels": [], "wheelAttachPoints": slots}]),
    ])
