#!/usr/bin/env python3
"""Writes the two levels and their road blocks: assets/Levels/City.json, assets/Levels/Sport.json,
the block templates under assets/Levels/City/ and assets/Levels/Sport/, and the rain mode's
replacement tables for the city in assets/Levels/CityRainTables.json.

A block is 94 units long and centred on its origin (z from -47 to 47). Everything that runs
along the road (asphalt, markings, kerbs, pavements, barriers, ground) has the same cross-section
in every block of a level and is exactly one block long, so blocks join without a seam in any
order. The road: two halves of two lanes each, x from -6 to 6 with the edge lines at +-5.8, lanes
2.9 wide (centres +-1.45, +-4.35), so the widest vehicle keeps a gap a player can see to the next
lane. Everything beside the road is laid out from the old 4.3 half-width and moved out by WIDEN
(Parts does it), so the pavements, kerbs and buildings keep their look.

The builder keeps three blocks ahead and reuses a block as soon as its index comes up again, so
any three consecutive steps of the index tables (either table at each step, wrapping round) must
name three different blocks; `check_tables` enforces it and the tests repeat the check.

Run with --check to verify that the committed files match this script (the tests do).
"""
import itertools
import json
import os
import random
import sys

from gen_common import node, part, rgba as common_rgba, run, soft_disc

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(ROOT, "assets", "Levels")

BLOCK = 94.0
HALF = BLOCK / 2
ROAD_HALF = 6.0
EDGE = ROAD_HALF - 0.2          # the edge lines
LANE_LINE = EDGE / 2             # the dashed line between the two lanes of a half
LANES = (-EDGE * 0.75, -EDGE * 0.25, EDGE * 0.25, EDGE * 0.75)
# The roadside was drawn for a road of half-width 4.3: anything placed beyond it moves out.
OLD_HALF = 4.3
WIDEN = ROAD_HALF - OLD_HALF


def widened(pos):
    x = pos[0]
    if abs(x) > OLD_HALF:
        x += WIDEN if x > 0 else -WIDEN
    return (x,) + tuple(pos[1:])


# The race modes light the scene brightly (ambient up to 1.5 plus the sun), so lit surfaces are
# kept darker than they should look; lamps and signs that glow take their colour as it is.
SHADE = 0.7


def rgba(hex_text, a=1.0, glow=False):
    return common_rgba(hex_text, a, 1.0 if glow else SHADE)


class Parts:
    """Collects the children of a block with unique names."""

    def __init__(self):
        self.items = []
        self.count = {}

    def unique(self, name):
        n = self.count.get(name, 0)
        self.count[name] = n + 1
        return name if n == 0 else "%s%d" % (name, n)

    def add(self, name, shape, size, pos, color, **kw):
        self.items.append(part(self.unique(name), shape, size, widened(pos), color, **kw))

    def group(self, name, pos, children):
        self.items.append(node(self.unique(name), widened(pos), children=children))


def piece(name, shape, size, pos, color, night=None, **kw):
    """One primitive; `night` names the material it wears in the night mode (lit windows)."""
    o = part(name, shape, size, pos, color, **kw)
    if night:
        o["components"].append({"type": "MaterialChange", "nightMaterial": night})
    return o


# --- the road, shared by both levels -------------------------------------------------------

def road(p, asphalt, centre, lane, edge):
    p.add("Asphalt", "Box", (ROAD_HALF * 2, 0.1, BLOCK), (0, -0.05, 0), asphalt)
    p.add("CentreL", "Box", (0.1, 0.012, BLOCK), (-0.12, 0.006, 0), centre)
    p.add("CentreR", "Box", (0.1, 0.012, BLOCK), (0.12, 0.006, 0), centre)
    p.add("EdgeL", "Box", (0.12, 0.012, BLOCK), (-EDGE, 0.006, 0), edge)
    p.add("EdgeR", "Box", (0.12, 0.012, BLOCK), (EDGE, 0.006, 0), edge)
    # Ten dashes per block on each lane divider: a period of 9.4 divides the block exactly. Each
    # divider's dashes are one row, drawn as one.
    for x in (-LANE_LINE, LANE_LINE):
        p.add("Dashes", "Box", (0.12, 0.012, 3.4), (x, 0.006, -HALF + 4.7), lane, count=10, step=(0, 0, 9.4))


def zebra(p, z, width=4.0):
    """Stripes 0.95 apart across the road, drawn as two rows: the ones on the road, and the
    outermost pair, which the roadside's widening moves out past the road's edge."""
    n = int(2 * EDGE / 0.95)
    xs = [(i - (n - 1) / 2) * 0.95 for i in range(n)]
    for row in ([x for x in xs if abs(x) <= OLD_HALF], [x for x in xs if abs(x) > OLD_HALF]):
        placed = [widened((x,))[0] for x in row]
        step = placed[1] - placed[0]
        assert all(abs(b - a - step) < 1e-9 for a, b in zip(placed, placed[1:])), "zebra stripes evenly spaced"
        p.add("Zebra", "Box", (0.5, 0.014, width), (row[0], 0.007, z), rgba("#f2f2f2"), count=len(row), step=(step, 0, 0))


# --- the city ------------------------------------------------------------------------------

ASPHALT = rgba("#3a3c40")
WET_ASPHALT = rgba("#23262b")
KERB = rgba("#a9a9a4")
PAVEMENT = rgba("#7a7873")
WET_PAVEMENT = rgba("#5f6266")
GROUND = rgba("#55534f")
LAMP_GLASS = rgba("#d9d6cc")
LAMP_POOL = 9.0                   # across; the posts stand 23.5 apart, so the road darkens between
LAMP_POOL_Y = 0.02                # over the markings, under the traffic's beams
LAMP_POOL_COLOR = [1.0, 0.84, 0.56, 0.34]
LAMP_HALO_COLOR = [1.0, 0.9, 0.7, 0.75]
FACADES = [rgba("#9c4a36"), rgba("#b86b4b"), rgba("#d8c9a8"), rgba("#c2b8a8"), rgba("#7d8790"),
           rgba("#5f7d96"), rgba("#a89c84"), rgba("#8a5a48"), rgba("#c9c0b0"), rgba("#6c7a70")]
GLASS_TOWER = [rgba("#4d6f8f"), rgba("#5b8aa8"), rgba("#3e5a72")]
WINDOW = rgba("#2b3340")
WET_WINDOW = rgba("#384455")


def city_street(p, wet):
    """The cross-section every city block shares."""
    road(p, WET_ASPHALT if wet else ASPHALT, rgba("#e8e8e8"), rgba("#e8e8e8"), rgba("#d8d8d8"))
    pav = WET_PAVEMENT if wet else PAVEMENT
    for s in (-1, 1):
        p.add("Kerb", "Box", (0.25, 0.16, BLOCK), (s * 4.42, 0.08, 0), KERB)
        p.add("Pavement", "Box", (4.0, 0.15, BLOCK), (s * 6.55, 0.075, 0), pav)
        p.add("Ground", "Box", (40.0, 0.1, BLOCK), (s * 28.55, -0.05, 0), GROUND)


def lamp_post(p, x, z):
    """A street lamp: its glass is plain by day and lit at night, when a soft pool of warm light
    lies on the road under the head and a glow hangs beneath it. Both are soft discs drawn over
    what is there, not lights: a light per post would light every pixel of the frame."""
    s = 1 if x > 0 else -1
    head_x = -s * 1.25
    glow = node("NightGlow", active=False, children=[
        soft_disc("Pool", LAMP_POOL, LAMP_POOL, (head_x, LAMP_POOL_Y, 0), LAMP_POOL_COLOR),
        # The pavement round the post, just above the kerb's top; the road's pool lies under it.
        soft_disc("PavementPool", 3.2, 7.0, (s * 0.35, 0.17, 0), LAMP_POOL_COLOR),
        # Facing down, towards the road and the drivers below.
        soft_disc("Halo", 1.8, 1.8, (head_x, 6.24, 0), LAMP_HALO_COLOR, rotation=[180, 0, 0]),
    ])
    p.group("LampPost", (x, 0, z), [
        piece("Pole", "Cylinder", (0.16, 6.5, 0.16), (0, 3.25, 0), rgba("#3c4046")),
        piece("Arm", "Box", (1.4, 0.1, 0.12), (-s * 0.65, 6.4, 0), rgba("#3c4046")),
        piece("Head", "Box", (0.5, 0.14, 0.3), (head_x, 6.33, 0), LAMP_GLASS, night="Materials/NightLamp"),
        glow,
    ])
    # The post shows its glow at night only.
    p.items[-1]["components"] = [{"type": "NightOnly", "nightObject": "./NightGlow"}]


def tree(p, x, z, rng, h=None):
    h = h or rng.uniform(3.5, 5.0)
    crown = rgba(rng.choice(["#3f7a3a", "#4d8a3e", "#356b34", "#5a9444"]))
    p.group("Tree", (x, 0, z), [
        piece("Trunk", "Cylinder", (0.28, h * 0.6, 0.28), (0, h * 0.3, 0), rgba("#5a4030")),
        piece("Crown", "Sphere", (2.4, 2.6, 2.4), (0, h * 0.75, 0), crown),
    ])


def building(p, side, z0, z1, rng, wet, tower=False, height=None):
    """A block of flats or a tower between z0 and z1 on one side, facade at |x| = 9."""
    depth = rng.uniform(9, 16)
    length = z1 - z0
    h = height or (rng.uniform(24, 46) if tower else rng.uniform(9, 22))
    x = side * (9.0 + depth / 2)
    col = rng.choice(GLASS_TOWER if tower else FACADES)
    kids = [piece("Mass", "Box", (depth, h, length), (0, h / 2, 0), col)]
    face = -side * (depth / 2 + 0.03)
    win = WET_WINDOW if wet else WINDOW
    floors = int((h - 3) // 3.2)
    # One band of windows per floor on the street front; the ground floor is a shop front.
    shop_lit = int(abs(z0) * 3) % 2 == 0
    kids.append(piece("Shop", "Box", (0.06, 2.4, length - 1.0), (face, 1.6, 0), rgba("#2e3a44"),
                      night="Materials/NightWindow" if shop_lit else None))
    kids.append(piece("Awning", "Box", (1.2, 0.12, length - 1.2), (face - side * 0.6, 3.1, 0),
                      rgba(rng.choice(["#b23a32", "#2f6a4f", "#2b4f86", "#c98a2a"]))))
    # At night most floors are lit, not all; the pattern is fixed so the layout stays put.
    # Neighbouring floors lit alike are one row of window bands, drawn as one.
    bands = []
    for f in range(floors):
        y = 4.6 + f * 3.2
        if y + 0.8 > h:
            break
        lit = (f * 7 + int(abs(z0) * 3)) % 5 < 3
        if bands and bands[-1][2] == lit:
            bands[-1][1] += 1
        else:
            bands.append([f, 1, lit])
    for f, n, lit in bands:
        kids.append(piece("Windows%d" % f, "Box", (0.06, 1.3, length - 1.6), (face, 4.6 + f * 3.2, 0), win,
                          night="Materials/NightWindow" if lit else None, count=n, step=(0, 3.2, 0)))
    kids.append(piece("Roof", "Box", (depth + 0.3, 0.4, length + 0.3), (0, h + 0.2, 0), rgba("#4a4a4a")))
    p.group("Building", (x, 0, (z0 + z1) / 2), kids)


def facades(p, side, rng, wet, towers=0, gaps=()):
    """Fills one side with buildings from -47 to 47, leaving the given (z0, z1) gaps open."""
    z = -HALF
    spans = []
    for g0, g1 in sorted(gaps):
        spans.append((z, g0))
        z = g1
    spans.append((z, HALF))
    for a, b in spans:
        z = a
        while b - z > 6:
            w = min(rng.uniform(12, 22), b - z)
            if b - (z + w) < 6:
                w = b - z
            building(p, side, z + 0.5, z + w - 0.5, rng, wet, tower=towers > 0 and rng.random() < 0.5)
            z += w


def traffic_light(p, x, z):
    s = 1 if x > 0 else -1
    p.group("TrafficLight", (x, 0, z), [
        piece("Pole", "Cylinder", (0.14, 4.2, 0.14), (0, 2.1, 0), rgba("#2c2f33")),
        piece("Box", "Box", (0.34, 1.0, 0.3), (0, 4.6, 0), rgba("#1f2124")),
        piece("Red", "Box", (0.2, 0.2, 0.05), (0, 4.92, -0.16), rgba("#ff3020", glow=True), unlit=True),
        piece("Amber", "Box", (0.2, 0.2, 0.05), (0, 4.6, -0.16), rgba("#5a4a10")),
        piece("Green", "Box", (0.2, 0.2, 0.05), (0, 4.28, -0.16), rgba("#124a1a")),
    ])


def puddles(p, rng, n=7):
    for i in range(n):
        x = rng.choice([-4.2, -1.75, 1.35, 3.9, -6.0, 6.4])
        z = rng.uniform(-44, 44)
        p.add("Puddle", "Plane", (rng.uniform(1.0, 2.2), 1, rng.uniform(1.5, 3.5)),
              (x, 0.16 if abs(x) > 4.5 else 0.015, z), [0.55, 0.62, 0.72, 0.45], transparent=True)


def city_avenue(rng, wet=False):
    p = Parts()
    city_street(p, wet)
    for s in (-1, 1):
        facades(p, s, rng, wet)
        for i in range(4):
            lamp_post(p, s * 4.9, -35.25 + 23.5 * i)
        for i in range(3):
            tree(p, s * 7.6, -23.5 + 23.5 * i + 11.75, rng)
    if wet:
        puddles(p, rng)
    return p.items


def city_crossing(rng, wet=False):
    """A junction: a side street crosses at z 0 with zebra crossings and traffic lights."""
    p = Parts()
    city_street(p, wet)
    gap = (-7.0, 7.0)
    for s in (-1, 1):
        facades(p, s, rng, wet, gaps=[gap])
        # The side street: asphalt through the pavement and beyond.
        p.add("SideStreet", "Box", (28.0, 0.1, 11.0), (s * 18.5, 0.0, 0), WET_ASPHALT if wet else ASPHALT)
        p.add("SideLine", "Box", (28.0, 0.012, 0.1), (s * 18.5, 0.056, 0), rgba("#e0e0e0"))
        traffic_light(p, s * 4.9, -7.5 * s)
        lamp_post(p, s * 4.9, -30)
        lamp_post(p, s * 4.9, 30)
    zebra(p, -9.5)
    zebra(p, 9.5)
    # Stop lines before each crossing.
    p.add("StopLine", "Box", (EDGE - 0.1, 0.014, 0.4), (-EDGE / 2 - 0.05, 0.007, 12.3), rgba("#f2f2f2"))
    p.add("StopLine", "Box", (EDGE - 0.1, 0.014, 0.4), (EDGE / 2 + 0.05, 0.007, -12.3), rgba("#f2f2f2"))
    if wet:
        puddles(p, rng, 5)
    return p.items


def city_towers(rng, wet=False):
    p = Parts()
    city_street(p, wet)
    for s in (-1, 1):
        facades(p, s, rng, wet, towers=1)
        for i in range(4):
            lamp_post(p, s * 4.9, -35.25 + 23.5 * i)
    zebra(p, 30.0, 3.0)
    if wet:
        puddles(p, rng)
    return p.items


def city_park(rng, wet=False):
    """Buildings on the left; a park behind railings on the right."""
    p = Parts()
    city_street(p, wet)
    facades(p, -1, rng, wet)
    p.add("Lawn", "Box", (30.0, 0.12, BLOCK - 2), (24.0, 0.06, 0), rgba("#4f8a3f"))
    p.add("Railing", "Box", (0.06, 0.9, BLOCK - 2), (8.7, 0.6, 0), rgba("#2a2d2a"))
    for i in range(12):
        tree(p, rng.uniform(11, 36), -44 + i * 8 + rng.uniform(-2, 2), rng, h=rng.uniform(5, 8))
    p.add("Path", "Box", (2.0, 0.13, BLOCK - 2), (16.0, 0.065, 0), rgba("#b9a98a"))
    p.group("Bench", (7.6, 0, -10), [piece("Seat", "Box", (0.6, 0.5, 2.0), (0, 0.4, 0), rgba("#6a4a2a"))])
    p.group("Bench", (7.6, 0, 14), [piece("Seat", "Box", (0.6, 0.5, 2.0), (0, 0.4, 0), rgba("#6a4a2a"))])
    for i in range(4):
        lamp_post(p, -4.9, -35.25 + 23.5 * i)
        lamp_post(p, 4.9, -35.25 + 23.5 * i)
    if wet:
        puddles(p, rng)
    return p.items


def city_bridge(rng, wet=False):
    """A railway bridge across the street, on pillars outside the pavements."""
    p = Parts()
    city_street(p, wet)
    for s in (-1, 1):
        facades(p, s, rng, wet, gaps=[(-9.0, 9.0)])
        p.add("Pillar", "Box", (1.2, 7.0, 5.0), (s * 9.4, 3.5, 0), rgba("#6b5f55"))
        lamp_post(p, s * 4.9, -30)
        lamp_post(p, s * 4.9, 30)
    p.add("Deck", "Box", (40.0, 1.4, 6.0), (0, 7.7, 0), rgba("#56504a"))
    p.add("Girder", "Box", (40.0, 0.5, 6.4), (0, 6.9, 0), rgba("#3d3a37"))
    p.add("ParapetF", "Box", (40.0, 0.8, 0.3), (0, 8.8, -2.9), rgba("#7a2f2a"))
    p.add("ParapetB", "Box", (40.0, 0.8, 0.3), (0, 8.8, 2.9), rgba("#7a2f2a"))
    p.add("Sign", "Box", (4.0, 0.8, 0.1), (0, 7.7, -3.06), rgba("#1f4fa0"))
    if wet:
        puddles(p, rng)
    return p.items


def city_market(rng, wet=False):
    """Low shops with striped awnings and a bus stop."""
    p = Parts()
    city_street(p, wet)
    for s in (-1, 1):
        z = -HALF
        while z < HALF - 1:
            w = min(rng.uniform(8, 12), HALF - z)
            building(p, s, z + 0.4, z + w - 0.4, rng, wet, height=rng.uniform(6, 9))
            z += w
        for i in range(4):
            lamp_post(p, s * 4.9, -35.25 + 23.5 * i)
    p.group("BusStop", (6.6, 0, 8), [
        piece("Roof", "Box", (1.8, 0.1, 4.0), (0, 2.6, 0), rgba("#3d6e9a")),
        piece("Back", "Box", (0.06, 2.3, 4.0), (0.9, 1.3, 0), [0.7, 0.8, 0.9, 0.5], transparent=True),
        piece("Post", "Box", (0.1, 2.6, 0.1), (-0.8, 1.3, -1.9), rgba("#3a3a3a")),
        piece("Post2", "Box", (0.1, 2.6, 0.1), (-0.8, 1.3, 1.9), rgba("#3a3a3a")),
    ])
    p.add("BusBay", "Box", (0.12, 0.014, 12.0), (EDGE - 0.5, 0.007, 8), rgba("#e0c020"))
    zebra(p, -25.0, 3.0)
    if wet:
        puddles(p, rng)
    return p.items


# --- the sport road ------------------------------------------------------------------------

TRACK = rgba("#45474b")
GRASS = rgba("#4f8a3a")
GRASS_DARK = rgba("#467d33")


def sport_track(p):
    road(p, TRACK, rgba("#f0c419"), rgba("#f4f4f4"), rgba("#f4f4f4"))
    for s in (-1, 1):
        # Red and white kerbs: 20 pieces of 4.7 per side, the colours swapping every piece (a row
        # of each colour).
        for i, colour in enumerate(("#d02020", "#f4f4f4")):
            p.add("Kerb", "Box", (0.6, 0.08, 4.7), (s * 4.6, 0.04, -HALF + 2.35 + 4.7 * i), rgba(colour),
                  count=10, step=(0, 0, 9.4))
        p.add("RunOff", "Box", (2.5, 0.1, BLOCK), (s * 6.15, -0.04, 0), rgba("#8a8a84"))
        p.add("Grass", "Box", (90.0, 0.1, BLOCK), (s * 52.4, -0.06, 0), GRASS)
        # Armco: a rail on posts every 9.4 (ten per side).
        p.add("Rail", "Box", (0.12, 0.32, BLOCK), (s * 7.5, 0.62, 0), rgba("#c8ccd0"))
        p.add("Rail2", "Box", (0.12, 0.12, BLOCK), (s * 7.5, 0.28, 0), rgba("#c8ccd0"))
        p.add("Posts", "Box", (0.12, 0.8, 0.12), (s * 7.62, 0.4, -HALF + 4.7), rgba("#6a6e72"), count=10, step=(0, 0, 9.4))


def billboard(p, x, z, rng, colors):
    a, b = colors
    s = 1 if x > 0 else -1
    p.group("Billboard", (x, 0, z), [
        piece("LegA", "Box", (0.2, 3.0, 0.2), (0, 1.5, -3.2), rgba("#505050")),
        piece("LegB", "Box", (0.2, 3.0, 0.2), (0, 1.5, 3.2), rgba("#505050")),
        piece("Board", "Box", (0.2, 2.6, 8.0), (0, 4.2, 0), a),
        piece("Logo", "Box", (0.22, 1.0, 4.0), (-s * 0.02, 4.4, -1.2), b),
        piece("Stripe", "Box", (0.22, 0.3, 8.0), (-s * 0.02, 3.1, 0), rgba("#ffffff")),
    ])


def hills(p, rng, n=3):
    for _ in range(n):
        s = rng.choice([-1, 1])
        size = (rng.uniform(50, 90), rng.uniform(14, 26), rng.uniform(60, 90))
        x, z = s * rng.uniform(85, 110), rng.uniform(-30, 30)
        # Kept inside its own block: a hill reaching past the block's front would appear out of
        # nowhere before the road under it is laid, nearer than the fog hides.
        reach = HALF - size[2] / 2
        z = max(-reach, min(reach, z))
        p.add("Hill", "Sphere", size, (x, -3, z), rgba(rng.choice(["#4e8a3e", "#5c9448", "#6a9c52"])))


def pine(p, x, z, rng):
    h = rng.uniform(5, 8)
    p.group("Pine", (x, 0, z), [
        piece("Trunk", "Cylinder", (0.3, h * 0.4, 0.3), (0, h * 0.2, 0), rgba("#5a4030")),
        piece("Crown", "Cylinder", (2.2, h * 0.7, 2.2), (0, h * 0.6, 0), rgba("#2f6a36")),
        piece("Top", "Cylinder", (1.3, h * 0.35, 1.3), (0, h * 0.98, 0), rgba("#2f6a36")),
    ])


def grandstand(p, side, z, length=60.0):
    kids = []
    seat_cols = ["#c62828", "#1e5aa8", "#f0c020", "#e8e8e8"]
    for t in range(6):
        kids.append(piece("Tier%d" % t, "Box", (2.0, 0.8 * (t + 1), length), (side * (t * 2.0 + 1.0), 0.4 * (t + 1), 0),
                          rgba("#9a9a96")))
        kids.append(piece("Seats%d" % t, "Box", (1.2, 0.35, length - 1), (side * (t * 2.0 + 0.8), 0.8 * (t + 1) + 0.17, 0),
                          rgba(seat_cols[t % 4])))
    kids.append(piece("Back", "Box", (0.4, 7.0, length), (side * 12.2, 3.5, 0), rgba("#7a7a76")))
    kids.append(piece("Roof", "Box", (13.5, 0.3, length + 2), (side * 6.0, 8.2, 0), rgba("#d8d8d8")))
    for i in range(5):
        kids.append(piece("Column%d" % i, "Box", (0.3, 8.0, 0.3), (side * 0.3, 4.1, -length / 2 + i * length / 4),
                          rgba("#b0b0b0")))
    kids.append(piece("Banner", "Box", (0.1, 1.0, length), (side * 0.2, 7.4, 0), rgba("#1e5aa8")))
    p.group("Grandstand", (side * 10.0, 0, z), kids)


def sport_straight(rng):
    p = Parts()
    sport_track(p)
    for i in range(6):
        pine(p, rng.choice([-1, 1]) * rng.uniform(16, 40), rng.uniform(-44, 44), rng)
    hills(p, rng)
    billboard(p, -11.0, 20.0, rng, (rgba("#1565c0"), rgba("#ffca28")))
    return p.items


def sport_grandstand(rng):
    p = Parts()
    sport_track(p)
    grandstand(p, 1, 0)
    billboard(p, -11.0, -25.0, rng, (rgba("#c62828"), rgba("#ffffff")))
    billboard(p, -11.0, 15.0, rng, (rgba("#2e7d32"), rgba("#fdd835")))
    hills(p, rng, 2)
    return p.items


def sport_billboards(rng):
    p = Parts()
    sport_track(p)
    pairs = [(rgba("#ff6f00"), rgba("#263238")), (rgba("#6a1b9a"), rgba("#ffffff")), (rgba("#00838f"), rgba("#ffeb3b")),
             (rgba("#d32f2f"), rgba("#212121")), (rgba("#1565c0"), rgba("#ffffff")), (rgba("#f9a825"), rgba("#1b5e20"))]
    for i, c in enumerate(pairs):
        billboard(p, (-1 if i % 2 == 0 else 1) * 11.0, -40 + i * 15.5, rng, c)
    hills(p, rng, 2)
    return p.items


def sport_gantry(rng):
    """The start: a chequered line and a gantry with the start lights over the road."""
    p = Parts()
    sport_track(p)
    squares = 20
    sq = 2 * ROAD_HALF / squares
    for i in range(squares):
        for row in range(2):
            col = rgba("#f4f4f4") if (i + row) % 2 == 0 else rgba("#1a1a1a")
            p.add("Chequer", "Box", (sq, 0.014, 0.55), (-ROAD_HALF + sq / 2 + i * sq, 0.007, -0.275 + row * 0.55), col)
    for s in (-1, 1):
        p.add("GantryLeg", "Box", (0.5, 7.0, 0.5), (s * 8.2, 3.5, -3.0), rgba("#3a3d42"))
    p.add("GantryBeam", "Box", (17.0 + 2 * WIDEN, 1.0, 0.8), (0, 7.2, -3.0), rgba("#3a3d42"))
    for i in range(5):
        p.add("StartLight", "Box", (0.5, 0.5, 0.1), (-2.0 + i, 6.6, -3.45), rgba("#ff2a1a", glow=True), unlit=True)
    p.add("PitWall", "Box", (0.5, 1.1, 80.0), (-8.6, 0.55, 0), rgba("#e8e8e8"))
    p.add("PitStripe", "Box", (0.52, 0.25, 80.0), (-8.6, 0.95, 0), rgba("#c62828"))
    p.add("PitLane", "Box", (6.0, 0.1, 80.0), (-12.0, -0.03, 0), TRACK)
    for i in range(5):
        p.group("Garage", (-18.0, 0, -32 + i * 16), [
            piece("Shell", "Box", (6.0, 4.5, 14.0), (0, 2.25, 0), rgba("#dcdcdc")),
            piece("Door", "Box", (0.06, 3.4, 11.0), (3.03, 1.7, 0), rgba("#2a2d33")),
            piece("Name", "Box", (0.08, 0.7, 8.0), (3.05, 4.0, 0), rgba(["#c62828", "#1565c0", "#2e7d32", "#f9a825", "#6a1b9a"][i])),
        ])
    grandstand(p, 1, 0, 50.0)
    return p.items


def sport_country(rng):
    """Open land: fields, a tyre wall, a marshal post, trees and hills."""
    p = Parts()
    sport_track(p)
    for s in (-1, 1):
        p.add("Field", "Box", (26.0, 0.02, 60.0), (s * 30.0, 0.0, rng.uniform(-10, 10)), GRASS_DARK)
    for i in range(10):
        pine(p, rng.choice([-1, 1]) * rng.uniform(18, 50), rng.uniform(-44, 44), rng)
    for i in range(8):
        p.add("Tyre", "Cylinder", (0.7, 0.9, 0.7), (9.0, 0.45, -12 + i * 0.72), rgba("#1a1a1a"))
    p.group("MarshalPost", (-9.5, 0, 10), [
        piece("Hut", "Box", (2.0, 2.4, 2.0), (0, 1.2, 0), rgba("#f4f4f4")),
        piece("Roof", "Box", (2.4, 0.2, 2.4), (0, 2.5, 0), rgba("#e65100")),
        piece("Flag", "Box", (0.05, 0.6, 0.9), (0.8, 3.4, 0), rgba("#fdd835")),
        piece("FlagPole", "Cylinder", (0.06, 3.8, 0.06), (0.8, 1.9, -0.45), rgba("#9e9e9e")),
    ])
    hills(p, rng, 4)
    return p.items


def sport_bridge(rng):
    """A footbridge over the track with a sponsor banner."""
    p = Parts()
    sport_track(p)
    for s in (-1, 1):
        p.add("Tower", "Box", (2.5, 7.5, 2.5), (s * 9.5, 3.75, 0), rgba("#8d9196"))
    p.add("Walkway", "Box", (21.5 + 2 * WIDEN, 1.0, 2.6), (0, 7.0, 0), rgba("#5b6066"))
    p.add("BannerF", "Box", (19.0 + 2 * WIDEN, 1.2, 0.1), (0, 7.0, -1.36), rgba("#e53935"))
    p.add("BannerB", "Box", (19.0 + 2 * WIDEN, 1.2, 0.1), (0, 7.0, 1.36), rgba("#1e88e5"))
    p.add("Logo", "Box", (6.0, 0.6, 0.12), (0, 7.0, -1.4), rgba("#ffffff"))
    billboard(p, 11.0, -30.0, rng, (rgba("#283593"), rgba("#ff7043")))
    hills(p, rng, 3)
    for i in range(5):
        pine(p, rng.choice([-1, 1]) * rng.uniform(18, 45), rng.uniform(-44, 44), rng)
    return p.items


# --- index tables --------------------------------------------------------------------------

def check_tables(t1, t2, blocks, window=3):
    """Every table entry names a block, the second table is long enough, and no `window`
    consecutive steps (either table at each, wrapping) can name the same block twice."""
    assert len(t2) >= len(t1) > 0
    for v in t1 + t2:
        assert 0 <= v < blocks, v
    n = len(t1)
    for k in range(n):
        choices = [(t1[(k + i) % n], t2[(k + i) % n]) for i in range(window)]
        for pick in itertools.product(*choices):
            assert len(set(pick)) == window, (k, pick)


def make_tables(blocks, length, seed):
    """Tables that pass check_tables, found by a seeded depth-first search (stable output).
    Each step offers a pair of blocks; a step may offer one block twice."""
    rng = random.Random(seed)
    pairs = [(a, b) for a in blocks for b in blocks]

    def fits(steps, cand, k_from_end=False):
        window = steps[-2:] + [cand]
        used = set()
        for a, b in window:
            s = {a, b}
            if used & s:
                return False
            used |= s
        return True

    def search(steps):
        if len(steps) == length:
            ring = steps + steps[:2]
            if all(fits(ring[i:i + 2], ring[i + 2]) for i in range(length)):
                if {v for p in steps for v in p} >= set(blocks):
                    return steps
            return None
        order = pairs[:]
        rng.shuffle(order)
        # Prefer two different blocks per step, so the coin toss matters.
        order.sort(key=lambda p: p[0] == p[1])
        for cand in order:
            if fits(steps, cand):
                found = search(steps + [cand])
                if found:
                    return found
        return None

    found = search([])
    if not found:
        raise SystemExit("no tables found")
    return [a for a, _ in found], [b for _, b in found]


# --- levels --------------------------------------------------------------------------------

CITY_BLOCKS = [("Avenue", city_avenue), ("Crossing", city_crossing), ("Towers", city_towers), ("Park", city_park),
               ("Bridge", city_bridge), ("Market", city_market)]
# Wet variants used only by the rain mode's tables.
CITY_RAIN_BLOCKS = [("WetAvenue", lambda r: city_avenue(r, True)), ("WetCrossing", lambda r: city_crossing(r, True)),
                    ("WetTowers", lambda r: city_towers(r, True))]
SPORT_BLOCKS = [("Straight", sport_straight), ("Grandstand", sport_grandstand), ("Billboards", sport_billboards),
                ("Gantry", sport_gantry), ("Country", sport_country), ("Bridge", sport_bridge)]


def spawn_point_set():
    """A spawn-point set on the city road, 100 to 160 units ahead of the start: two groups of
    points on each side, each point a trigger that tracks whether traffic stands in it."""
    def side(name, xs):
        kids = []
        i = 0
        for z in (100.0, 120.0, 140.0, 160.0):
            for x in xs:
                kids.append(node("Point%d" % i, (x, 0.8, z), [
                    {"type": "BoxCollider", "center": [0, 0, 0], "size": [1.6, 1.6, 4.0], "isTrigger": True},
                    {"type": "SpawnPoint", "part": i % 2}]))
                i += 1
        return node(name, children=kids)
    return node("Spawners", components=[{"type": "Spawners", "leftSide": "Spawners/LeftSide",
                                         "rightSide": "Spawners/RightSide"}],
                children=[side("LeftSide", LANES[:2]), side("RightSide", LANES[2:])])


def render_all():
    files = {}
    rain = {}

    def blocks(folder, table, seed):
        names = []
        for i, (name, fn) in enumerate(table):
            rng = random.Random(seed * 100 + i)
            files["%s/%s.json" % (folder, name)] = node(name, children=fn(rng))
            names.append("%s/%s" % (folder, name))
        return names

    city_names = blocks("City", CITY_BLOCKS + CITY_RAIN_BLOCKS, 1)
    n_city = len(CITY_BLOCKS)
    c1, c2 = make_tables(list(range(n_city)), 12, 11)
    # Rain: mostly the wet blocks, with the park and the bridge (no wet variant) between them.
    wet = list(range(n_city, len(city_names))) + [3, 4]
    r1, r2 = make_tables(wet, 12, 12)
    check_tables(c1, c2, len(city_names))
    check_tables(r1, r2, len(city_names))
    rain = {"level": "City", "cityBlock1Num": r1, "cityBlock2Num": r2}
    files["City.json"] = node("City", tag="CityBuilder", components=[{
        "type": "CityBuilder", "cityBlockName": city_names, "cityBlock1Num": c1, "cityBlock2Num": c2}],
        children=[spawn_point_set()])

    sport_names = blocks("Sport", SPORT_BLOCKS, 2)
    s1, s2 = make_tables(list(range(len(sport_names))), 12, 21)
    check_tables(s1, s2, len(sport_names))
    files["Sport.json"] = node("Sport", tag="CityBuilder", components=[{
        "type": "CityBuilder", "cityBlockName": sport_names, "cityBlock1Num": s1, "cityBlock2Num": s2}])
    files["CityRainTables.json"] = rain
    return {k: json.dumps(v, indent=1) + "\n" for k, v in files.items()}


def main():
    return run(__doc__, OUT_DIR, render_all)


if __name__ == "__main__":
    sys.exit(main())
