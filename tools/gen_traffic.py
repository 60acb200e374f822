#!/usr/bin/env python3
"""Writes the traffic templates assets/Traffic/<Name>.json and the pool template
assets/Traffic/TrafficSystem.json.

Each vehicle is a low-poly model from primitives with flat colours. A traffic model's nose
points along its local -z: yaw 0 drives it towards -z (oncoming), yaw 180 towards +z.
Every template carries the same working parts: a kinematic rigid body and a solid box collider
on the root, the close-pass trigger around the car, a safety trigger in front of the nose, lights (lamp
caps and beams, shown at night and when braking), a blob shadow, wheels that spin about x,
and the off-screen remover on a sight volume round everything the car shows (lights and shadow
included), so a car goes back to the pool only once no camera sees any of it.

Run with --check to verify that the committed files match this script (the tests do).
"""
import json
import os
import sys

from gen_common import SOFT_DISC_TEXTURE, mesh_renderer, node, part, r3, rgba, run, soft_disc

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(ROOT, "assets", "Traffic")


# Lane centres the spawner uses (left half x < 0, right half x > 0): the road's lanes are 2.9
# wide (tools/gen_levels.py), so the widest vehicle, the lorry at 2.2, keeps 0.35 to each line.
SPAWN_X = (-4.35, -1.45, 1.45, 4.35)

GLASS = rgba("#26313f")
TYRE = rgba("#161616")
DARK = rgba("#2b2b2b")
GREY = rgba("#6e6e6e")
CHROME = rgba("#cfcfcf")
LAMP_OFF = rgba("#d8d2b8")
TAIL_OFF = rgba("#7a1a14")
HEAD_ON = rgba("#fff6cf")
TAIL_ON = rgba("#ff2414")
BEAM = [1.0, 0.95, 0.8, 0.26]    # through a soft round fall-off (the blob), not a hard-edged slab


def wheel(name, x, z, radius, width):
    # A cylinder along x, so it spins about the template's wheelDirection (1, 0, 0).
    return node(name, (x, radius, z), [mesh_renderer("Cylinder", (radius * 2, width, radius * 2), TYRE, axis=0)])


class Car:
    """One model: overall extents plus its own body parts."""

    def __init__(self, name, length, width, height, speed, colors, wheel_r=0.33, axles=None, lamp_y=0.65,
                 ride=0.0):
        self.name = name
        self.L = length
        self.W = width
        self.H = height
        self.speed = speed
        self.colors = colors
        self.wheel_r = wheel_r
        # Axle z positions (nose is -z); default: one near each end.
        self.axles = axles or (-length / 2 + 0.85, length / 2 - 0.8)
        self.lamp_y = lamp_y
        self.ride = ride
        self.paint_parts = []   # names of the body parts that take the paint colour
        self.parts = []
        self.extra = []         # extra children (sign, light bar)
        self.components = []    # extra root components

    def paint(self, name, shape, size, pos, **kw):
        self.parts.append(part(name, shape, size, pos, self.colors[0], **kw))
        self.paint_parts.append("Body/" + name)

    def add(self, name, shape, size, pos, color, **kw):
        self.parts.append(part(name, shape, size, pos, color, **kw))


def lamps(c):
    """The lights object: bright lamp caps front and back plus a beam on the road ahead."""
    front = -c.L / 2 - 0.02
    back = c.L / 2 + 0.02
    # One strip per end: every part costs a visibility test per frame, and two dozen cars are out.
    kids = [
        part("Heads", "Box", (c.W - 0.2, 0.15, 0.05), (0, c.lamp_y, front), HEAD_ON, unlit=True),
        part("Tails", "Box", (c.W - 0.24, 0.15, 0.05), (0, c.lamp_y, back), TAIL_ON, unlit=True),
        soft_disc("Beam", c.W + 1.2, 8.0, (0, 0.03, front - 3.8), BEAM),
    ]
    return node("Lights", children=kids, active=False)


def fixed_lamps(c):
    """Lamp glass that is always there (unlit by day)."""
    front = -c.L / 2 - 0.005
    back = c.L / 2 + 0.005
    c.add("LampsF", "Box", (c.W - 0.24, 0.14, 0.03), (0, c.lamp_y, front), LAMP_OFF)
    c.add("LampsR", "Box", (c.W - 0.28, 0.14, 0.03), (0, c.lamp_y, back), TAIL_OFF)


def mesh_bounds(mesh):
    """Local bounds of a primitive, as the engine's visibility test takes them."""
    sx, sy, sz = (v / 2 for v in mesh["size"])
    if mesh["primitive"] == "Cylinder":
        axis = mesh.get("axis", 1)
        if axis == 0:
            sx, sy = sy, sx
        elif axis == 2:
            sy, sz = sz, sy
    if mesh["primitive"] in ("Plane", "Quad"):
        sy = 0.001
    ox, oy, oz = mesh.get("offset", (0, 0, 0))
    return (ox - sx, oy - sy, oz - sz), (ox + sx, oy + sy, oz + sz)


def extent(nodes, origin=(0, 0, 0)):
    """The box round every mesh under `nodes` (positions relative to the car's root). The parts
    are turned by 0 or 180 degrees about y at most; a scaled part has no children."""
    lo, hi = [1e9] * 3, [-1e9] * 3
    for n in nodes:
        pos = [o + p for o, p in zip(origin, n.get("position", (0, 0, 0)))]
        rot = n.get("rotation")
        assert rot in (None, [0, 180, 0]), n["name"]
        scale = n.get("scale", (1, 1, 1))
        assert scale == (1, 1, 1) or not n.get("children"), n["name"]
        for comp in n.get("components", []):
            if comp["type"] != "MeshRenderer":
                continue
            a, b = mesh_bounds(comp["mesh"])
            a, b = [v * k for v, k in zip(a, scale)], [v * k for v, k in zip(b, scale)]
            if rot:
                a, b = (-b[0], a[1], -b[2]), (-a[0], b[1], -a[2])
            for i in range(3):
                lo[i] = min(lo[i], pos[i] + a[i])
                hi[i] = max(hi[i], pos[i] + b[i])
        if n.get("children"):
            assert not rot, n["name"]
            a, b = extent(n["children"], pos)
            lo = [min(x, y) for x, y in zip(lo, a)]
            hi = [max(x, y) for x, y in zip(hi, b)]
    return lo, hi


def sight_volume(children):
    """A box renderer that is never drawn, round all the car shows, carrying the remover."""
    lo, hi = extent(children)
    centre = [(a + b) / 2 for a, b in zip(lo, hi)]
    size = [b - a for a, b in zip(lo, hi)]
    return node("Sight", components=[
        {"type": "MeshRenderer", "mesh": {"primitive": "Box", "size": r3(size), "offset": r3(centre)},
         "material": {"color": [1, 1, 1, 1]}, "drawn": False},
        {"type": "DisableCar"}])


def template(c):
    W, L, H = c.W, c.L, c.H
    fixed_lamps(c)
    wheels = []
    names = []
    tw = 0.26 if W < 2.0 else 0.34
    for ai, z in enumerate(c.axles):
        for side, x in (("L", -W / 2 + tw / 2 - 0.02), ("R", W / 2 - tw / 2 + 0.02)):
            n = "Wheel%d%s" % (ai, side)
            wheels.append(wheel(n, x, z, c.wheel_r, tw))
            names.append("Wheels/" + n)
    body = node("Body", children=c.parts)
    shown = [
        body,
        node("Wheels", children=wheels),
        lamps(c),
        node("Shadow", (0, 0.02, 0), [mesh_renderer("Plane", (W + 0.7, 1, L + 0.9), [0, 0, 0, 0.6],
                                                    transparent=True, texture=SOFT_DISC_TEXTURE)]),
    ] + c.extra
    children = shown + [
        sight_volume(shown),
        # The nose trigger: reaches a few metres ahead in the car's own lane only. Its own
        # kinematic body keeps its trigger calls on this object, away from the close-pass count.
        node("Safety", (0, 0.8, -L / 2 - 3.0), [
            {"type": "Rigidbody", "isKinematic": True},
            {"type": "BoxCollider", "center": [0, 0, 0], "size": r3((1.0, 1.2, 5.0)), "isTrigger": True},
            {"type": "SafetyDistance"}]),
        # Close-pass zone: the player going by within 1.3 m of the car's side (a lane-centred pass
        # of a car in the next lane counts; two lanes over does not). Untagged,
        # so other cars' nose triggers and the spawn points ignore it; its calls reach the root.
        node("ClosePass", (0, 0.9, 0), [
            {"type": "BoxCollider", "center": [0, 0, 0], "size": r3((W + 2.6, 1.8, L + 1.0)), "isTrigger": True}]),
    ]
    comps = [
        {"type": "Rigidbody", "isKinematic": True},
        {"type": "BoxCollider", "center": r3((0, H / 2, 0)), "size": r3((W, H, L))},
        {
            "type": "TrafficCar",
            "color": c.colors,
            "colorableParts": c.paint_parts,
            "changeColor": True,
            "lights": "Lights",
            "shadow": "Shadow",
            "speed": c.speed,
            "roadLine": "Left",
            "wheels": names,
            "wheelDirection": [1, 0, 0],
            "direction": -1,
        },
    ] + c.components
    return node(c.name, tag="TrafficCar", components=comps, children=children)


def hatchback():
    c = Car("Hatchback", 3.8, 1.72, 1.5, 13.0,
            [rgba("#c8302a"), rgba("#2f6fc0"), rgba("#e8e2d4"), rgba("#3f9a55"), rgba("#f0b428"), rgba("#505860")])
    L = c.L
    c.paint("Hull", "Box", (c.W, 0.62, L), (0, 0.62, 0))
    c.paint("Cabin", "Box", (c.W - 0.12, 0.56, 2.2), (0, 1.2, 0.5))
    c.paint("Screen", "Wedge", (c.W - 0.12, 0.56, 0.6), (0, 1.2, -0.9), rotation=[0, 180, 0])
    c.add("Windows", "Box", (c.W - 0.08, 0.36, 2.0), (0, 1.22, 0.5), GLASS)
    c.add("Windscreen", "Wedge", (c.W - 0.1, 0.42, 0.5), (0, 1.19, -0.92), GLASS, rotation=[0, 180, 0])
    c.add("Bumpers", "Box", (c.W + 0.04, 0.22, L + 0.14), (0, 0.38, 0), DARK)
    return c


def saloon(name="Saloon", colors=None, speed=15.0):
    c = Car(name, 4.6, 1.8, 1.42, speed, colors or
            [rgba("#1d2a44"), rgba("#8a1c22"), rgba("#c9c9c4"), rgba("#2c2c2c"), rgba("#5a7ea8"), rgba("#6b5a3e")])
    L = c.L
    c.paint("Hull", "Box", (c.W, 0.6, L), (0, 0.6, 0))
    c.paint("Cabin", "Box", (c.W - 0.14, 0.52, 1.8), (0, 1.16, 0.15))
    c.paint("ScreenF", "Wedge", (c.W - 0.14, 0.52, 0.7), (0, 1.16, -1.1), rotation=[0, 180, 0])
    c.paint("ScreenR", "Wedge", (c.W - 0.14, 0.52, 0.55), (0, 1.16, 1.32))
    c.add("Windows", "Box", (c.W - 0.1, 0.34, 1.7), (0, 1.18, 0.15), GLASS)
    c.add("Windscreen", "Wedge", (c.W - 0.12, 0.4, 0.6), (0, 1.15, -1.12), GLASS, rotation=[0, 180, 0])
    c.add("Bumpers", "Box", (c.W + 0.04, 0.2, L + 0.14), (0, 0.36, 0), DARK)
    return c


def taxi():
    c = saloon("Taxi", [rgba("#f2c21b"), rgba("#f5b800"), rgba("#e9c84a")], 14.0)
    # A dark band along both sides (one box a little wider than the body) and the roof sign.
    c.add("Band", "Box", (c.W + 0.02, 0.12, 3.6), (0, 0.78, 0), DARK)
    c.add("Sign", "Box", (0.7, 0.22, 0.3), (0, 1.53, 0.1), rgba("#ffffff"))
    c.add("SignText", "Box", (0.5, 0.1, 0.32), (0, 1.53, 0.1), DARK)
    return c


def van():
    c = Car("Van", 4.9, 1.9, 2.05, 12.0,
            [rgba("#eeeeee"), rgba("#2a5a9c"), rgba("#c62f25"), rgba("#7d8a8f"), rgba("#e06a1b")],
            wheel_r=0.36, lamp_y=0.75)
    L = c.L
    c.paint("Box", "Box", (c.W, 1.6, 3.9), (0, 1.23, 0.5))
    c.paint("Nose", "Box", (c.W, 0.78, 1.0), (0, 0.82, -1.95))
    c.paint("Screen", "Wedge", (c.W - 0.06, 0.82, 0.6), (0, 1.62, -1.25), rotation=[0, 180, 0])
    c.add("Windscreen", "Wedge", (c.W - 0.1, 0.62, 0.5), (0, 1.58, -1.3), GLASS, rotation=[0, 180, 0])
    c.add("SideWins", "Box", (c.W + 0.02, 0.45, 0.7), (0, 1.6, -1.0), GLASS)
    c.add("Stripe", "Box", (c.W + 0.02, 0.16, 3.0), (0, 1.0, 0.8), rgba("#303a4a"))
    c.add("Bumpers", "Box", (c.W + 0.04, 0.24, L + 0.16), (0, 0.4, 0), DARK)
    return c


def pickup():
    c = Car("Pickup", 5.0, 1.86, 1.75, 13.0,
            [rgba("#b03a1e"), rgba("#1f4f3a"), rgba("#d6d0c0"), rgba("#22324e"), rgba("#8a8f94")],
            wheel_r=0.4, lamp_y=0.8, axles=(-1.6, 1.5))
    L = c.L
    c.paint("Hull", "Box", (c.W, 0.7, L), (0, 0.8, 0))
    c.paint("Cab", "Box", (c.W - 0.1, 0.62, 1.5), (0, 1.46, -0.5))
    c.paint("Screen", "Wedge", (c.W - 0.1, 0.62, 0.5), (0, 1.46, -1.5), rotation=[0, 180, 0])
    c.add("Windows", "Box", (c.W - 0.06, 0.4, 1.4), (0, 1.48, -0.5), GLASS)
    c.add("Windscreen", "Wedge", (c.W - 0.08, 0.46, 0.42), (0, 1.42, -1.52), GLASS, rotation=[0, 180, 0])
    # Open bed: three walls on the hull (its top is the floor).
    c.paint("BedL", "Box", (0.08, 0.35, 2.2), (-c.W / 2 + 0.04, 1.33, 1.35))
    c.paint("BedR", "Box", (0.08, 0.35, 2.2), (c.W / 2 - 0.04, 1.33, 1.35))
    c.paint("Tailgate", "Box", (c.W, 0.35, 0.08), (0, 1.33, L / 2 - 0.04))
    c.add("RollBar", "Box", (c.W - 0.1, 0.08, 0.08), (0, 1.62, 0.3), CHROME)
    c.add("Bumpers", "Box", (c.W + 0.06, 0.26, L + 0.18), (0, 0.48, 0), CHROME)
    return c


def bus():
    c = Car("Bus", 10.5, 2.1, 2.95, 9.0,
            [rgba("#d62f2f"), rgba("#2f7fd6"), rgba("#3a9a4a"), rgba("#e8a51d")],
            wheel_r=0.5, lamp_y=0.7, axles=(-3.0, 3.3))
    L = c.L
    c.paint("Hull", "Box", (c.W, 2.45, L), (0, 1.6, 0))
    c.add("Roof", "Box", (c.W - 0.1, 0.14, L - 0.3), (0, 2.88, 0), rgba("#e9e9e9"))
    c.add("Windows", "Box", (c.W + 0.02, 0.8, L - 2.0), (0, 2.05, 0.6), GLASS)
    c.add("Windscreen", "Box", (c.W - 0.2, 1.3, 0.02), (0, 1.85, -L / 2 - 0.01), GLASS)
    c.add("RearWin", "Box", (c.W - 0.4, 0.7, 0.02), (0, 2.1, L / 2 + 0.01), GLASS)
    c.add("Door", "Box", (0.03, 1.9, 1.1), (c.W / 2 + 0.01, 1.35, -L / 2 + 1.4), rgba("#3b3b3b"))
    c.add("Route", "Box", (1.2, 0.26, 0.03), (0, 2.68, -L / 2 - 0.02), rgba("#ffb000"), unlit=True)
    c.add("Skirt", "Box", (c.W + 0.02, 0.3, L), (0, 0.55, 0), rgba("#2a2a2a"))
    return c


def lorry():
    c = Car("Lorry", 9.0, 2.2, 3.4, 10.0,
            [rgba("#2b5fa8"), rgba("#b82a22"), rgba("#f0f0f0"), rgba("#2f7a3b"), rgba("#f3b62a")],
            wheel_r=0.52, lamp_y=0.75, axles=(-3.1, 2.2, 3.4))
    L = c.L
    c.paint("Cab", "Box", (c.W, 2.2, 2.1), (0, 1.75, -L / 2 + 1.05))
    c.paint("CabRoof", "Wedge", (c.W - 0.2, 0.5, 1.2), (0, 3.1, -L / 2 + 1.6))
    c.add("Windscreen", "Box", (c.W - 0.3, 0.9, 0.02), (0, 2.25, -L / 2 - 0.01), GLASS)
    c.add("Grille", "Box", (1.4, 0.6, 0.03), (0, 1.15, -L / 2 - 0.01), CHROME)
    c.add("Chassis", "Box", (c.W - 0.4, 0.35, L - 0.4), (0, 0.72, 0.2), DARK)
    c.add("Cargo", "Box", (c.W + 0.05, 2.75, 6.4), (0, 2.15, L / 2 - 3.2), rgba("#dcdcd6"))
    c.paint("CargoBand", "Box", (c.W + 0.08, 0.5, 6.2), (0, 2.4, L / 2 - 3.2))
    c.add("BumperF", "Box", (c.W + 0.04, 0.3, 0.2), (0, 0.5, -L / 2), DARK)
    return c


def police():
    c = saloon("Police", [rgba("#f4f4f4")], 17.0)
    # Blue doors band, the light bar and its two lamps.
    c.add("Band", "Box", (c.W + 0.02, 0.28, 3.6), (0, 0.74, 0), rgba("#1d3f9a"))
    c.add("BarBase", "Box", (1.2, 0.08, 0.3), (0, 1.46, 0.1), DARK)
    c.extra.append(node("LightBar", (0, 1.56, 0.1), children=[
        part("Blue", "Box", (0.5, 0.14, 0.26), (-0.3, 0, 0), rgba("#2050ff"), unlit=True),
        part("Red", "Box", (0.5, 0.14, 0.26), (0.3, 0, 0), rgba("#ff2020"), unlit=True, ),
    ]))
    c.components.append({"type": "police_lights", "blueLight": "LightBar/Blue", "redLight": "LightBar/Red",
                         "delay": 0.6, "time": 0.6})
    return c


MODELS = [hatchback, saloon, taxi, van, pickup, bus, lorry, police]

# The pool: how many instances of each model the race keeps (24 in all).
POOL = [("Hatchback", 4), ("Saloon", 5), ("Taxi", 3), ("Van", 3), ("Pickup", 3), ("Bus", 2), ("Lorry", 2),
        ("Police", 2)]


def traffic_system():
    names = []
    for name, count in POOL:
        names += [name] * count
    # Interleave the models so the pool's list reads as a mix (order only matters for ties).
    mixed = []
    buckets = [[n] * k for n, k in POOL]
    while any(buckets):
        for b in buckets:
            if b:
                mixed.append(b.pop())
    assert sorted(mixed) == sorted(names)
    spawn_points = [node("SpawnPoint%d" % i, (x, 0, 0)) for i, x in enumerate(SPAWN_X)]
    return node("TrafficSystem", children=[
        node("TrafficCars", components=[{"type": "TrafficCars", "trafficCarPrefabName": mixed,
                                         "initPos": [0, -50, -200]}]),
        # Ahead of the player: cars appear far out in the fog and drive out of it. The road is built
        # at least 164.5 units ahead (three blocks laid, the fourth at 70.5), so 150 is always on it.
        node("TrafficSpawner2", (0, 0.0, 150), components=[
            {"type": "TrafficSpawner2", "offsetZ": 150, "trafficCars": "TrafficCars",
             "spawnPoint": ["TrafficSpawner2/" + s["name"] for s in spawn_points]}], children=spawn_points),
        # Behind the player, out of the chase camera's view: sends what it meets back to the pool.
        node("TrafficDestroyer", (0, 1, -25), components=[
            {"type": "Rigidbody", "isKinematic": True},
            {"type": "BoxCollider", "center": [0, 0, 0], "size": [40, 8, 4], "isTrigger": True},
            {"type": "TrafficDestroyer", "offsetZ": -25}]),
    ])


def render_all():
    out = {}
    for f in MODELS:
        c = f()
        out[c.name + ".json"] = template(c)
    out["TrafficSystem.json"] = traffic_system()
    return {k: json.dumps(v, indent=1) + "\n" for k, v in out.items()}


def main():
    return run(__doc__, OUT_DIR, render_all)


if __name__ == "__main__":
    sys.exit(main())
