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
LAMP = rgba("#fff3c4")
MARKER = rgba("#ffa21f")        # the truck's clearance lamps
ACCENT = rgba("#ffc61a")        # the splitter's fins: a signal yellow that reads on any road ...
ACCENT_WARM = WHITE             # ... and white on the yellow and orange cars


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


def _lean(c):
    """The chase camera's eye in the body's frame: behind the car and above it (the race's
    smooth-follow view at this car's distance and height)."""
    d, h = c["cam"]
    return -d, h


def _tall_parts(c):
    """What stands above the bonnet line between the chase camera and the car's front:
    (top, rear z, front z, half width) of the cabin, the truck's box, the tank's turret and the
    open car's roll hoops."""
    L, W, H, clear = c["L"], c["W"], c["H"], c["clear"]
    top = clear + H
    out = []
    if c["cabin"]:
        cl, ch, cz = c["cabin"]
        roof = top + ch + (0.1 if c["style"] == "jeep" else 0)   # the jeep's roof rack
        out.append((roof, cz - cl / 2, cz + cl / 2, W * 0.43))
    if c["style"] == "truck":
        out.append((top + 1.9, -L / 2 + 0.1, -L / 2 + 4.5, W / 2 + 0.07))
    elif c["style"] == "tank":
        out.append((top + 0.6, -1.5, 0.9, 0.95))
    elif c["style"] == "roadster":
        out.append((top + 0.5, -0.92, -0.78, W * 0.35))
    return out


def sight_line(c, z):
    """The height a point on the car's centre line at body position `z` must reach to show
    over the tall parts from the chase camera (the bonnet line where nothing stands in front)."""
    ez, ey = _lean(c)
    need = c["clear"] + c["H"]
    for roof, z0, z1, _half in _tall_parts(c):
        if z > z1:
            need = max(need, ey - (ey - roof) * (z - ez) / (z1 - ez))
        elif z >= z0:
            need = max(need, roof)
    return need


def shows_from_behind(c, x, y, z):
    """Whether the chase camera sees body point (x, y, z) past the body and its tall parts
    (their boxes, sampled along the line of sight)."""
    ez, ey = _lean(c)
    L, H, clear = c["L"], c["H"], c["clear"]
    top = clear + H
    boxes = [(top, -L / 2, L / 2, _half_width(c), clear)]
    boxes += [(roof, z0, z1, half, top - 0.01) for roof, z0, z1, half in _tall_parts(c)]
    for i in range(1, 60):
        t = i / 60 * 0.97   # up to just short of the point itself
        px, py, pz = x * t, ey + (y - ey) * t, ez + (z - ez) * t
        if any(z0 < pz < z1 and abs(px) < half and bottom < py < roof for roof, z0, z1, half, bottom in boxes):
            return False
    return True


def lowest_shown(c, x, z, y, limit):
    """The lowest height from `y` up to `limit` at which the chase camera sees (x, height, z)."""
    while y < limit and not shows_from_behind(c, x, y, z):
        y += 0.02
    return min(y, limit)


def _half_width(c):
    """Half the widest part of the body: a front part further out shows beside it from behind."""
    W = c["W"]
    return {"jeep": (W + 0.3) / 2, "truck": (W + 0.13) / 2, "tank": (W + 0.1) / 2}.get(c["style"], (W + 0.04) / 2)


def _stripe_runs(c):
    """Where the tuned stripes lie: (height, rear z, front z) of each flat run from the nose over
    the roof to the tail, plus (height at the rear, height at the front, rear z, front z) of the
    sloping runs of a fastback."""
    L, W, H, clear = c["L"], c["W"], c["H"], c["clear"]
    top = clear + H
    style = c["style"]
    flat, slopes = [], []
    if style == "truck":
        cl, ch, cz = c["cabin"]
        flat += [(top + ch, cz - cl / 2, cz + cl / 2), (top + 1.9, -L / 2 + 0.1, -L / 2 + 4.5)]
    elif c["cabin"]:
        cl, ch, cz = c["cabin"]
        front, rear = cz + cl / 2, cz - cl / 2
        roof = top + ch + (0.1 if style == "jeep" else 0)
        flat += [(top, front, L / 2), (roof, rear, front)]
        if style in ("coupe", "super"):
            slopes.append((top, top + ch, -L / 2 + 0.1, rear))
        elif rear - (-L / 2) > 0.25:
            flat.append((top, -L / 2, rear))
    else:
        flat.append((top, -L / 2, L / 2))
    return flat, slopes


def _models(c):
    """The part models under the body: {category: [None, (name, [parts], colourable), ...]}.

    Every choice shows from the chase camera, behind and above the car: the front parts reach
    out past the body's sides (the splitter's fins, the bull bar's lamp posts), the blower's
    intake stands over the roof's sight line, the stripes run over the roof to the tail."""
    import math
    L, W, H, clear = c["L"], c["W"], c["H"], c["clear"]
    top = clear + H
    col = shade(c["color"])
    style = c["style"]
    truck, jeep = style == "truck", style == "jeep"
    rear_top = top + (1.9 if truck else 0)
    if c["cabin"] and not truck:
        cl, ch, cz = c["cabin"]
        if cz - cl / 2 < -L / 2 + 0.7:   # the roof runs to the tail: the wing stands on the roof
            rear_top = top + ch
    side = _half_width(c)
    red, green, blue = rgba(c["color"])[:3]
    warm = red > 0.75 and green > 0.3 and blue < 0.3   # a yellow or orange paint

    def box(name, size, color, pos, **kw):
        return node(name, pos, components=[mesh_renderer("Box", size, color, **kw)])

    def hidden(n):
        n["active"] = False
        return n

    # Front: a wide splitter whose fins stand up past the front wings, or a bull bar with lamps
    # on posts at its corners, over the bonnet and past the body's sides.
    accent = ACCENT_WARM if warm else ACCENT
    # The tall cars hide their wings' line from behind: their blades stand further out. A fin
    # rises until a hand's breadth of it shows over the cabin's shoulder (more on a long car,
    # whose nose is further from the camera).
    blade_x = side + (0.3 if style in ("jeep", "truck") else 0.16)
    plate_h = top - 0.08 - (clear + 0.05)
    shown = 0.25 * (c["cam"][0] + L / 2) / 8
    fin_h = 0.4 if truck else max(0.4, lowest_shown(c, blade_x, L / 2 - 0.12, top - 0.1, top + 0.9) + shown - (top - 0.1))
    blades = []
    for s, x in (("L", -1), ("R", 1)):
        blades += [
            # An end plate from the lip up to the wing's line, a fin over it in the accent
            # colour (what shows from behind), and a canard joining it to the wing.
            box("Plate" + s, (0.06, plate_h, 0.45), DARK, (x * blade_x, clear + 0.05 + plate_h / 2, L / 2 - 0.02)),
            box("Fin" + s, (0.12, fin_h, 0.55), accent, (x * blade_x, top - 0.1 + fin_h / 2, L / 2 - 0.12)),
            box("Canard" + s, (blade_x - W / 2 + 0.1, 0.05, 0.36), accent,
                (x * (W / 2 + blade_x) / 2, top - 0.06, L / 2 - 0.1)),
        ]
    if truck:
        # Nothing low at a cab-over's front shows past its box: the splitter's set carries a
        # row of clearance lamps on a visor over the cab, standing above the box.
        cl, ch, cz = c["cabin"]
        visor_y = top + 1.9 + 0.22
        visor_z = cz + cl / 2 - 0.25
        blades.append(box("Visor", (W * 0.9, 0.08, 0.3), DARK, (0, visor_y, visor_z)))
        for s, x in (("L", -1), ("R", 1)):
            post_h = visor_y - (top + ch)
            blades.append(box("VisorPost" + s, (0.08, post_h, 0.08), DARK, (x * W * 0.35, top + ch + post_h / 2, visor_z)))
        for i in range(5):
            blades.append(box("Marker%d" % i, (0.16, 0.1, 0.1), MARKER,
                              ((i - 2) * W * 0.2, visor_y + 0.09, visor_z), unlit=True))
    splitter = hidden(node("TuneSplitter", components=[
        mesh_renderer("Box", (2 * side + 0.3, 0.07, 0.45), DARK, offset=(0, clear + 0.03, L / 2 + 0.12))], children=blades))

    hoop_x = side + 0.06
    hoop_top = max(top + 0.5, sight_line(c, L / 2) + 0.05)
    if truck:
        # Nothing low at a cab-over's front shows past its box: the hoop stands over the box.
        hoop_top = top + 1.9 + 0.3
    # The lamps stand on posts at the corners: nothing crosses the driver's view of the road.
    bar = [
        box("Lower", (W * 0.8, 0.09, 0.09), CHROME, (0, clear + 0.15, 0)),
        box("PostL", (0.09, H * 0.7, 0.09), CHROME, (-W * 0.3, clear + H * 0.4, 0)),
        box("PostR", (0.09, H * 0.7, 0.09), CHROME, (W * 0.3, clear + H * 0.4, 0)),
    ]
    for s, x in (("L", -1), ("R", 1)):
        bar += [
            box("Hoop" + s, (0.09, hoop_top - clear - H * 0.7, 0.09), CHROME, (x * hoop_x, (hoop_top + clear + H * 0.7) / 2, -0.1)),
            box("Arm" + s, (0.4, 0.08, 0.08), CHROME, (x * (hoop_x - 0.16), hoop_top, -0.1)),
        ]
        for i, inset in enumerate((0.0, 0.3)):
            bar.append(node("Lamp%s%d" % (s, i), (x * (hoop_x - inset), hoop_top + 0.13, -0.1), components=[
                mesh_renderer("Box", (0.28, 0.22, 0.16), DARK)], children=[
                box("Lens", (0.22, 0.16, 0.02), LAMP, (0, 0, 0.09), unlit=True)]))
    bull = hidden(node("TuneBullBar", (0, 0, L / 2 + 0.2), components=[
        mesh_renderer("Box", (W * 0.8, 0.09, 0.09), CHROME, offset=(0, clear + H * 0.7, 0))], children=bar))
    front = [("TuneSplitter", [splitter], False), ("TuneBullBar", [bull], False)]

    # Bonnet: a blower through the bonnet whose intake rises over the roof's sight line (the
    # jeep breathes through a snorkel up its windscreen pillar; the truck's cab wears a roof
    # fairing up to its box), or stripes from the nose over the roof to the tail.
    bonnet_z = L / 2 - (1.2 if truck else 0.8)
    if jeep:
        cl, ch, cz = c["cabin"]
        sx, sz = W / 2 + 0.04, cz + cl / 2 + 0.12
        stack = top + ch + 0.3 - (clear + H * 0.5)
        scoop = hidden(node("TuneScoop", (0, 0, 0), components=[
            mesh_renderer("Box", (0.22, 0.3, 0.5), col, offset=(sx - 0.1, top + 0.02, sz + 0.15))], children=[
            node("Snorkel", children=[
                box("Pipe", (0.16, stack, 0.16), DARK, (sx, clear + H * 0.5 + stack / 2, sz)),
                box("Head", (0.2, 0.2, 0.36), DARK, (sx, clear + H * 0.5 + stack, sz + 0.1)),
            ])]))
    elif truck:
        cl, ch, cz = c["cabin"]
        fair = top + 1.9 + 0.2 - (top + ch)
        scoop = hidden(node("TuneScoop", (0, top + ch, cz - 0.2), components=[
            mesh_renderer("Box", (W * 0.92, fair, cl - 0.4), col, offset=(0, fair / 2, 0))]))
    else:
        intake = sight_line(c, bonnet_z) + 0.22
        rise = max(intake - top, 0.45)
        case_h = rise - 0.3
        scoop = hidden(node("TuneScoop", (0, top, bonnet_z), components=[
            mesh_renderer("Box", (W * 0.42, 0.1, 0.8), col, offset=(0, 0.05, 0))], children=[
            # One level down: the paint reaches the part and its children, not the blower.
            node("Blower", children=[
                box("Case", (W * 0.26, case_h, 0.5), CHROME, (0, 0.1 + case_h / 2 - 0.05, 0)),
                box("Hat", (W * 0.34, 0.28, 0.5), DARK, (0, rise - 0.16, 0.02)),
                box("Mouth", (W * 0.28, 0.16, 0.02), rgba("#0a0a0a"), (0, rise - 0.16, 0.28)),
            ])]))
    # Each stripe is white edged in black, so it reads on a light roof and on any paint.
    def stripe(name, length, pos):
        n = box(name, (0.24, 0.02, length), DARK, pos)
        n["children"] = [box("White", (0.14, 0.02, length + 0.004), WHITE, (0, 0.006, 0))]
        return n

    flat, slopes = _stripe_runs(c)
    runs = []
    for i, (y, z0, z1) in enumerate(flat):
        for s, x in (("L", -0.36), ("R", 0.36)):
            runs.append(stripe("Run%d%s" % (i, s), z1 - z0, (x, y + 0.01, (z0 + z1) / 2)))
    for i, (y0, y1, z0, z1) in enumerate(slopes):
        length = math.hypot(z1 - z0, y1 - y0)
        tilt = -math.degrees(math.atan2(y1 - y0, z1 - z0))
        for s, x in (("L", -0.36), ("R", 0.36)):
            n = stripe("Slope%d%s" % (i, s), length, (x, (y0 + y1) / 2 + 0.02, (z0 + z1) / 2))
            n["rotation"] = [round(tilt, 2), 0, 0]
            runs.append(n)
    stripes = hidden(node("TuneStripes", children=runs))
    bonnet = [("TuneScoop", [scoop], True), ("TuneStripes", [stripes], False)]

    wing_z = -L / 2 + 0.35
    rear = [
        ("TuneDiffuser", [hidden(box("TuneDiffuser", (W * 0.92, 0.16, 0.34), DARK, (0, clear + 0.02, -L / 2 - 0.12)))], False),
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
