#!/usr/bin/env python3
"""Writes the race car templates assets/Cars/<Name>.json from the table below.

Every car is a low-poly model from primitives: body, cabin, wheels, lights, shadow, plus the
points the race code looks for ("CoM", "DriverPos", the headlight mount, the tuning root).
Run with --check to verify that the committed files match this script (the tests do).

Engine component and field names are gathered in COMPONENTS so a rename is one edit.
"""
import argparse
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(ROOT, "assets", "Cars")

# Engine-side names, in one place.
COMPONENTS = {
    "renderer": "MeshRenderer",
    "box_collider": "BoxCollider",
    "rigidbody": "Rigidbody",
    "audio": "AudioSource",
}
CLIP_CRASH = "Sounds/crash"
CLIP_ENGINE = "Sounds/engine"
CLIP_BRAKE = "Sounds/brake"
BLOB_TEXTURE = "builtin:blob"


def rgba(hex_text, a=1.0):
    h = hex_text.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255.0, 3) for i in (0, 2, 4)] + [a]


def renderer(shape, size, color, offset=None, axis=None, segments=None, unlit=False,
             transparent=False, texture=None):
    mesh = {"primitive": shape, "size": [round(v, 3) for v in size]}
    if offset:
        mesh["offset"] = [round(v, 3) for v in offset]
    if axis is not None:
        mesh["axis"] = axis
    if segments is not None:
        mesh["segments"] = segments
    material = {"color": color}
    if unlit:
        material["unlit"] = True
    if transparent:
        material["transparent"] = True
    if texture:
        material["texture"] = texture
    return {"type": COMPONENTS["renderer"], "mesh": mesh, "material": material}


def obj(name, position=(0, 0, 0), components=None, children=None, tag=None, rotation=None,
        active=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    o["position"] = [round(v, 3) for v in position]
    if rotation:
        o["rotation"] = list(rotation)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


GLASS = rgba("#2a3444")
TYRE = rgba("#1c1c1c")
RIM = rgba("#b8b8b8")
STOP = rgba("#ff2a1a")
LAMP = rgba("#fff3c4")
CHROME = rgba("#d0d0d0")
DARK = rgba("#303030")

# One row per car in garage order. Dimensions in metres, speeds in units (metres) per second.
#   L, W: length and width of the body; H: body height above its bottom; clear: bottom's height
#   cabin: (length, height, z offset, roof tint) or None (open top); style: body details
CARS = [
    dict(name="Hatch", real=0, price=0, color="#d8d8d0", L=3.9, W=1.75, H=0.62, clear=0.3,
         cabin=(2.0, 0.62, -0.35), wheel=0.32, style="hatch",
         maxSpeed=34, speedUp=6, handling=28, braking=24, low=3, lives=1, cam=(6.0, 2.6)),
    dict(name="Compact", real=1, price=6000, color="#3b7dd8", L=4.1, W=1.78, H=0.6, clear=0.3,
         cabin=(2.1, 0.6, -0.2), wheel=0.32, style="hatch",
         maxSpeed=38, speedUp=7, handling=30, braking=26, low=3, lives=1, cam=(6.0, 2.6)),
    dict(name="Sedan", real=2, price=15000, color="#2f6b3a", L=4.7, W=1.82, H=0.62, clear=0.3,
         cabin=(2.3, 0.6, -0.15), wheel=0.33, style="sedan",
         maxSpeed=44, speedUp=8, handling=32, braking=28, low=4, lives=1, cam=(6.5, 2.7)),
    dict(name="Coupe", real=3, price=28000, color="#e0b020", L=4.5, W=1.85, H=0.55, clear=0.25,
         cabin=(1.9, 0.5, -0.4), wheel=0.34, style="coupe",
         maxSpeed=52, speedUp=10, handling=36, braking=32, low=4, lives=1, cam=(6.5, 2.5)),
    dict(name="Jeep", real=4, price=32000, color="#6b6a3a", L=4.4, W=1.95, H=0.85, clear=0.5,
         cabin=(2.5, 0.8, -0.3), wheel=0.45, style="jeep",
         maxSpeed=46, speedUp=9, handling=30, braking=30, low=4, lives=1, cam=(7.0, 3.0)),
    dict(name="Roadster", real=5, price=60000, color="#c81e1e", L=4.2, W=1.85, H=0.5, clear=0.22,
         cabin=None, wheel=0.33, style="roadster",
         maxSpeed=64, speedUp=12, handling=40, braking=36, low=5, lives=1, cam=(6.0, 2.4)),
    dict(name="Super", real=6, price=120000, color="#ff7a00", L=4.6, W=2.0, H=0.45, clear=0.18,
         cabin=(1.8, 0.45, -0.1), wheel=0.35, style="super",
         maxSpeed=83, speedUp=14, handling=45, braking=42, low=5, lives=1, cam=(6.5, 2.3)),
    dict(name="Limousine", real=20, price=40000, color="#1a1a1a", L=5.9, W=2.0, H=0.68, clear=0.3,
         cabin=(2.9, 0.62, -0.3), wheel=0.36, style="limo",
         maxSpeed=40, speedUp=6, handling=26, braking=24, low=4, lives=1, cam=(8.0, 3.0)),
    dict(name="Chief", real=31, price=55000, color="#5a1d2a", L=6.1, W=2.05, H=0.7, clear=0.32,
         cabin=(3.0, 0.62, -0.2), wheel=0.37, style="limo",
         maxSpeed=42, speedUp=6, handling=27, braking=25, low=4, lives=1, cam=(8.0, 3.0)),
    dict(name="Volga", real=32, price=35000, color="#9fc3c9", L=4.8, W=1.8, H=0.65, clear=0.32,
         cabin=(2.3, 0.6, -0.2), wheel=0.34, style="sedan",
         maxSpeed=39, speedUp=7, handling=28, braking=24, low=4, lives=1, cam=(6.5, 2.7)),
    dict(name="Tank", real=21, price=150000, color="#4b5a32", L=6.4, W=2.9, H=0.9, clear=0.45,
         cabin=None, wheel=0.42, style="tank",
         maxSpeed=34, speedUp=5, handling=24, braking=34, low=3, lives=2, cam=(9.0, 4.0)),
    dict(name="Truck", real=7, price=45000, color="#2a4f9a", L=6.8, W=2.3, H=0.8, clear=0.5,
         cabin=(1.8, 1.0, 2.0), wheel=0.5, style="truck",
         maxSpeed=36, speedUp=5, handling=24, braking=22, low=3, lives=2, cam=(9.5, 4.2)),
]

ROAD_HALF_WIDTH = 4.05  # the asphalt edge lines sit at ±4.1; maxPos keeps the body inside them


def wheel(name, x, z, r, width):
    return obj(name, (x, r, z), components=[
        renderer("Cylinder", (2 * r, width, 2 * r), TYRE, axis=0, segments=10),
        {"type": "WheelAttachmentPoint", "rotation": [1, 0, 0]},
    ], children=[
        # The off-centre hub makes the spin visible on a flat-shaded tyre.
        obj("Hub", (0, 0, 0), components=[
            renderer("Box", (width + 0.02, r * 0.9, r * 0.35), RIM)]),
    ])


def body_parts(c):
    """The chassis children: hull, cabin and the style's details."""
    L, W, H, clear = c["L"], c["W"], c["H"], c["clear"]
    col = rgba(c["color"])
    top = clear + H
    parts = [obj("Hull", (0, 0, 0), components=[
        renderer("Box", (W, H, L), col, offset=(0, clear + H / 2, 0))])]
    style = c["style"]
    if c["cabin"]:
        cl, ch, cz = c["cabin"]
        cw = W * 0.86
        cab_children = [obj("Windows", (0, 0, 0), components=[
            renderer("Box", (cw + 0.02, ch * 0.6, cl * 0.85), GLASS, offset=(0, top + ch * 0.5, cz))])]
        shape = "Wedge" if style in ("coupe", "super") else "Box"
        parts.append(obj("Cabin", (0, 0, 0), components=[
            renderer(shape, (cw, ch, cl), col, offset=(0, top + ch / 2, cz))], children=cab_children))
        if style in ("coupe", "super"):
            # The windscreen slope in front of the wedge roof.
            parts.append(obj("Screen", (0, 0, 0), components=[
                renderer("Wedge", (cw, ch, 0.9), GLASS, offset=(0, top + ch / 2, cz + cl / 2 + 0.45))]))
    if style == "hatch":
        parts.append(obj("Bumper", (0, 0, 0), components=[
            renderer("Box", (W + 0.04, 0.18, L + 0.1), DARK, offset=(0, clear + 0.12, 0))]))
    elif style in ("sedan", "limo"):
        parts.append(obj("Chrome", (0, 0, 0), components=[
            renderer("Box", (W + 0.03, 0.08, L + 0.06), CHROME, offset=(0, clear + H * 0.55, 0))]))
        parts.append(obj("Grille", (0, 0, 0), components=[
            renderer("Box", (W * 0.6, H * 0.4, 0.06), CHROME, offset=(0, clear + H * 0.5, L / 2 + 0.02))]))
    elif style == "jeep":
        parts.append(obj("SpareWheel", (0, 0, 0), components=[
            renderer("Cylinder", (0.8, 0.25, 0.8), TYRE, offset=(0, top - 0.1, -L / 2 - 0.15), axis=2, segments=10)]))
        parts.append(obj("RoofRack", (0, 0, 0), components=[
            renderer("Box", (W * 0.8, 0.08, 2.2), DARK, offset=(0, top + 0.85, -0.3))]))
    elif style == "roadster":
        parts.append(obj("Windscreen", (0, 0, 0), components=[
            renderer("Box", (W * 0.85, 0.35, 0.06), GLASS, offset=(0, top + 0.17, 0.45))]))
        parts.append(obj("Seats", (0, 0, 0), components=[
            renderer("Box", (W * 0.7, 0.35, 0.6), DARK, offset=(0, top + 0.05, -0.4))]))
        parts.append(obj("Stripe", (0, 0, 0), components=[
            renderer("Box", (0.3, 0.02, L + 0.01), rgba("#f4f4f4"), offset=(0, top + 0.005, 0))]))
    elif style == "super":
        parts.append(obj("Spoiler", (0, 0, 0), components=[
            renderer("Box", (W * 0.9, 0.06, 0.4), DARK, offset=(0, top + 0.35, -L / 2 + 0.25))]))
        parts.append(obj("SpoilerPost", (0, 0, 0), components=[
            renderer("Box", (0.1, 0.35, 0.1), DARK, offset=(0, top + 0.17, -L / 2 + 0.25))]))
    elif style == "truck":
        parts.append(obj("Cargo", (0, 0, 0), components=[
            renderer("Box", (W + 0.1, 1.9, 4.4), rgba("#e6e6e6"), offset=(0, top + 0.95, -L / 2 + 2.3))]))
        parts.append(obj("Exhaust", (0, 0, 0), components=[
            renderer("Cylinder", (0.14, 1.4, 0.14), CHROME, offset=(W / 2 - 0.1, top + 0.7, 1.0), segments=8)]))
    elif style == "tank":
        parts.append(obj("Tracks", (0, 0, 0), components=[
            renderer("Box", (W + 0.05, 0.75, L + 0.2), DARK, offset=(0, 0.38, 0))]))
        parts.append(obj("Turret", (0, top, -0.3), components=[
            renderer("Box", (1.9, 0.6, 2.4), col, offset=(0, 0.3, 0)),
        ], children=[
            obj("Cupola", (0, 0, 0), components=[
                renderer("Cylinder", (0.9, 0.25, 0.9), col, offset=(0.0, 0.72, -0.4), segments=8)]),
            obj("Barrel", (0, 0.35, 1.2), components=[
                renderer("Cylinder", (0.22, 2.6, 0.22), col, offset=(0, 0, 1.3), axis=2, segments=8)],
                children=[obj("CannonHole", (0, 0, 2.65))]),
        ]))
    # Lights: brake lights at the back (shown while braking), headlight lenses at the front.
    lamp_y = clear + H * 0.7
    for side, x in (("L", -W / 2 + 0.25), ("R", W / 2 - 0.25)):
        parts.append(obj("StopLight" + side, (x, lamp_y, -L / 2 - 0.02), active=False, components=[
            renderer("Box", (0.35, 0.14, 0.06), STOP, unlit=True)]))
        parts.append(obj("Lamp" + side, (x, lamp_y, L / 2 + 0.01), components=[
            renderer("Box", (0.32, 0.14, 0.04), LAMP, unlit=True)]))
    driver_y = top + (c["cabin"][1] * 0.55 if c["cabin"] else 0.55)
    driver_z = c["cabin"][2] + 0.2 if c["cabin"] else -0.3
    if c["style"] == "truck":
        driver_z = c["cabin"][2]
    parts.append(obj("HeadLights", (0, lamp_y, L / 2 + 0.05)))
    parts.append(obj("DriverPos", (-W * 0.22, driver_y, driver_z), tag="DriverPos"))
    return parts


def car_template(c):
    L, W, H, clear, r = c["L"], c["W"], c["H"], c["clear"], c["wheel"]
    axle_f, axle_r = L / 2 - max(0.8, r * 2.2), -L / 2 + max(0.8, r * 2.2)
    wx = W / 2 - 0.12
    ww = 0.28 if c["style"] != "tank" else 0.5
    if c["style"] == "truck":
        axle_f = L / 2 - 1.1
    if c["style"] == "tank":
        # Road wheels along the tracks: spin like wheels, front pair counts as the steering set.
        rear = [wheel("Wheel%s%d" % (s, i), x, z, r, ww)
                for i, z in enumerate((-1.6, 0.0, 1.0))
                for s, x in (("L", -wx), ("R", wx))]
        front = [wheel("WheelFL", -wx, 2.2, r, ww), wheel("WheelFR", wx, 2.2, r, ww)]
    else:
        rear = [wheel("WheelRL", -wx, axle_r, r, ww), wheel("WheelRR", wx, axle_r, r, ww)]
        front = [wheel("WheelFL", -wx, axle_f, r, ww), wheel("WheelFR", wx, axle_f, r, ww)]
    wheel_paths = ["FrontWheels/" + w["name"] for w in front] + ["RearWheels/" + w["name"] for w in rear]
    total_h = clear + H + (c["cabin"][1] if c["cabin"] else 0.3)
    if c["style"] == "truck":
        total_h = clear + H + 1.9

    player = {
        "type": "PlayerCar",
        "carPrice": c["price"],
        "lifeCount": c["lives"],
        "maxPos": round(ROAD_HALF_WIDTH - W / 2, 2),
        "speedUp": c["speedUp"],
        "wheels": wheel_paths,
        "wheelsTransform": "FrontWheels",
        "attachmentPointFrontLight": "Body/HeadLights",
        "chassis": "Body",
        "shadow": "Shadow",
        "stopLightsL": "Body/StopLightL",
        "stopLightsR": "Body/StopLightR",
        "veryLowSpeed": c["low"],
        "maxSpeed": c["maxSpeed"],
        "curHandling": c["handling"],
        "curBraking": c["braking"],
        "brakeClip": CLIP_BRAKE,
        "accelClip": CLIP_ENGINE,
        "cam2Distance": c["cam"][0],
        "cam2Height": c["cam"][1],
    }
    return obj(c["name"], tag="Player", components=[
        player,
        {"type": COMPONENTS["audio"], "clip": CLIP_CRASH, "volume": 0.9, "loop": False,
         "playOnAwake": False},
        {"type": COMPONENTS["box_collider"], "center": [0, round(total_h / 2, 3), 0],
         "size": [round(W, 3), round(total_h, 3), round(L, 3)]},
        {"type": COMPONENTS["rigidbody"], "isKinematic": False},
    ], children=[
        obj("Body", components=None, children=body_parts(c)),
        obj("FrontWheels", children=front),
        obj("RearWheels", children=rear),
        obj("Shadow", (0, 0.02, 0), components=[
            renderer("Plane", (W + 0.8, 1, L + 0.9), [0, 0, 0, 0.55], transparent=True,
                     texture=BLOB_TEXTURE)]),
        obj("CoM", (0, clear + H / 2, 0)),
        # The tuning root: the garage's part choice and performance values hang here.
        obj("Tuning", tag="Tuning", components=[{
            "type": "Upgrades", "carIndex": c["real"], "veryLowSpeed": c["low"],
            "speedUp": c["speedUp"], "curSpeed": c["maxSpeed"], "curHandling": c["handling"],
            "curBraking": c["braking"]}]),
    ])


def render_all():
    out = {}
    for c in CARS:
        out[c["name"] + ".json"] = json.dumps(car_template(c), indent=1) + "\n"
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="compare with the committed files")
    ap.add_argument("--out", default=OUT_DIR)
    args = ap.parse_args()
    files = render_all()
    if args.check:
        stale = []
        for name, text in files.items():
            path = os.path.join(args.out, name)
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(name)
            except OSError:
                stale.append(name)
        if stale:
            print("out of date (run tools/gen_cars.py): " + ", ".join(stale))
            return 1
        return 0
    os.makedirs(args.out, exist_ok=True)
    for name, text in files.items():
        with open(os.path.join(args.out, name), "w", encoding="utf-8") as f:
            f.write(text)
    print("wrote %d car templates to %s" % (len(files), args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
