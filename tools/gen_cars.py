#!/usr/bin/env python3
"""Writes the race car templates assets/Cars/<Name>.json from the table below.

Every car is a low-poly model from primitives: body, cabin, wheels, lights, shadow, plus the
points the race code looks for ("CoM", "DriverPos", the headlight mount, the tuning root).
Run with --check to verify that the committed files match this script (the tests do).

Engine component and field names are gathered in COMPONENTS so a rename is one edit.
"""
import json
import os
import sys

import garage_data
from gen_common import mesh_renderer, node, part as placed_part, rgba, run

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(ROOT, "assets", "Cars")

# Engine-side names, in one place.
COMPONENTS = {
    "box_collider": "BoxCollider",
    "rigidbody": "Rigidbody",
    "audio": "AudioSource",
    "sound": "CarSound",
}
CLIP_CRASH = "Sounds/crash"
CLIP_ENGINE = "Sounds/engine"
CLIP_BRAKE = "Sounds/brake"
BLOB_TEXTURE = "builtin:blob"
CRASH_EFFECT = "Modes/CrashSparks"


# The race modes light the scene brightly (ambient up to 1.5 plus the sun): paint is mixed darker
# than it should look so a yellow stays yellow instead of going white.
PAINT_SHADE = 0.72


def paint(hex_text):
    return [round(v * PAINT_SHADE, 3) for v in rgba(hex_text)[:3]] + [1.0]


GLASS = rgba("#2a3444")
SINK = 0.04   # how far a sloping part starts below the surface it stands on
TYRE = rgba("#1c1c1c")
RIM = rgba("#b8b8b8")
STOP = rgba("#ff2a1a")
TAIL = rgba("#8c1410")
LAMP = rgba("#fff3c4")
CHROME = rgba("#d0d0d0")
DARK = rgba("#303030")

# One row per car in garage order. Dimensions in metres, speeds in units (metres) per second.
#   L, W: length and width of the body; H: body height above its bottom; clear: bottom's height
#   cabin: (length, height, z offset) or None (open top); roof: the cabin's colour when it is not
#   the body's; style: body details
CARS = [
    dict(name="Hatch", real=0, price=0, color="#12867f", L=3.9, W=1.75, H=0.62, clear=0.3,
         cabin=(2.3, 0.66, -0.68), wheel=0.32, style="hatch",
         maxSpeed=34, speedUp=6, handling=28, braking=24, low=3, lives=1, cam=(6.0, 2.6)),
    dict(name="Compact", real=1, price=6000, color="#1f4fb8", roof="#d8d8d8", L=3.6, W=1.7, H=0.58, clear=0.28,
         cabin=(2.0, 0.62, -0.66), wheel=0.3, style="hatch",
         maxSpeed=38, speedUp=7, handling=30, braking=26, low=3, lives=1, cam=(6.0, 2.6)),
    dict(name="Sedan", real=2, price=15000, color="#1e6a34", L=4.7, W=1.82, H=0.62, clear=0.3,
         cabin=(2.3, 0.6, -0.15), wheel=0.33, style="sedan",
         maxSpeed=44, speedUp=8, handling=32, braking=28, low=4, lives=1, cam=(6.5, 2.7)),
    dict(name="Coupe", real=3, price=28000, color="#d49a00", L=4.5, W=1.85, H=0.55, clear=0.25,
         cabin=(1.2, 0.5, -0.55), wheel=0.34, style="coupe",
         maxSpeed=52, speedUp=10, handling=36, braking=32, low=4, lives=1, cam=(6.5, 2.5)),
    dict(name="Jeep", real=4, price=32000, color="#9a7436", roof="#2e2e2e", L=4.4, W=1.95, H=0.85, clear=0.5,
         cabin=(2.5, 0.8, -0.3), wheel=0.45, style="jeep",
         maxSpeed=46, speedUp=9, handling=30, braking=30, low=4, lives=1, cam=(7.0, 3.0)),
    dict(name="Roadster", real=5, price=60000, color="#b81414", L=4.2, W=1.85, H=0.5, clear=0.22,
         cabin=None, wheel=0.33, style="roadster",
         maxSpeed=64, speedUp=12, handling=40, braking=36, low=5, lives=1, cam=(6.0, 2.4)),
    dict(name="Super", real=6, price=120000, color="#e05a00", L=4.6, W=2.0, H=0.45, clear=0.18,
         cabin=(1.5, 0.42, -0.25), wheel=0.35, style="super",
         maxSpeed=83, speedUp=14, handling=45, braking=42, low=5, lives=1, cam=(6.5, 2.3)),
    dict(name="Chief", real=20, price=55000, color="#6a1626", roof="#d8cfb8", L=6.1, W=2.05, H=0.7, clear=0.32,
         cabin=(3.0, 0.62, -0.2), wheel=0.37, style="limo",
         maxSpeed=42, speedUp=6, handling=27, braking=25, low=4, lives=1, cam=(8.0, 3.0)),
    dict(name="Limousine", real=31, price=40000, color="#56607a", roof="#262a33", L=5.9, W=2.0, H=0.68, clear=0.3,
         cabin=(2.9, 0.62, -0.3), wheel=0.36, style="limo",
         maxSpeed=40, speedUp=6, handling=26, braking=24, low=4, lives=1, cam=(8.0, 3.0)),
    dict(name="Dolina", real=32, price=35000, color="#5f97a0", L=4.8, W=1.8, H=0.65, clear=0.32,
         cabin=(2.2, 0.7, -0.2), wheel=0.34, style="retro",
         maxSpeed=39, speedUp=7, handling=28, braking=24, low=4, lives=1, cam=(6.5, 2.7)),
    dict(name="Tank", real=21, price=150000, color="#4b5a32", L=6.4, W=2.9, H=0.9, clear=0.45,
         cabin=None, wheel=0.42, style="tank",
         maxSpeed=34, speedUp=5, handling=24, braking=34, low=3, lives=2, cam=(9.0, 4.0)),
    dict(name="Truck", real=7, price=45000, color="#2a4f9a", L=6.8, W=2.3, H=0.8, clear=0.5,
         cabin=(1.8, 1.0, 2.0), wheel=0.5, style="truck",
         maxSpeed=36, speedUp=5, handling=24, braking=22, low=3, lives=2, cam=(9.5, 4.2)),
]

# The engine's voice per body style (the car classes): tone at idle and at each shift, gears,
# how far the revs fall at a shift, harmonics, firing pulse, colour and level. The truck is low
# and slow-revving with many gears, the super high and bright, the tank a deep pulsing rumble
# with track clatter, the period cars thin (a weak fundamental, three gears).
VOICES = {
    "hatch": dict(idleHz=48, topHz=215, gears=5, shiftFall=0.55, pulse=0.3, pulseRatio=0.5, brightness=0.35,
                  harmonics=[1, 0.6, 0.45, 0.3, 0.22, 0.15, 0.1, 0.07], engineVolume=0.5, intakeNoise=0.1),
    "sedan": dict(idleHz=42, topHz=190, gears=5, shiftFall=0.55, pulse=0.25, pulseRatio=0.5, brightness=0.3,
                  harmonics=[1, 0.7, 0.4, 0.25, 0.15, 0.1, 0.06, 0.04], engineVolume=0.5, intakeNoise=0.08),
    "coupe": dict(idleHz=55, topHz=300, gears=6, shiftFall=0.6, pulse=0.2, pulseRatio=0.5, brightness=0.45,
                  harmonics=[1, 0.55, 0.5, 0.35, 0.3, 0.2, 0.15, 0.1], engineVolume=0.5, intakeNoise=0.12),
    "jeep": dict(idleHz=38, topHz=170, gears=5, shiftFall=0.5, pulse=0.45, pulseRatio=0.5, brightness=0.3,
                 harmonics=[1, 0.8, 0.5, 0.35, 0.2, 0.12, 0.08, 0.05], engineVolume=0.5, intakeNoise=0.1),
    "roadster": dict(idleHz=58, topHz=330, gears=6, shiftFall=0.6, pulse=0.25, pulseRatio=0.5, brightness=0.5,
                     harmonics=[1, 0.5, 0.55, 0.3, 0.35, 0.2, 0.18, 0.1], engineVolume=0.5, intakeNoise=0.14),
    "super": dict(idleHz=75, topHz=440, gears=7, shiftFall=0.65, pulse=0.12, pulseRatio=0.5, brightness=0.6,
                  harmonics=[1, 0.45, 0.6, 0.3, 0.45, 0.25, 0.3, 0.15], engineVolume=0.48, intakeNoise=0.16),
    "limo": dict(idleHz=36, topHz=150, gears=3, shiftFall=0.5, pulse=0.25, pulseRatio=0.5, brightness=0.55,
                 harmonics=[0.35, 0.6, 0.8, 0.55, 0.4, 0.25, 0.15, 0.08], engineVolume=0.42, intakeNoise=0.06),
    "retro": dict(idleHz=40, topHz=165, gears=3, shiftFall=0.5, pulse=0.3, pulseRatio=0.5, brightness=0.6,
                  harmonics=[0.3, 0.5, 0.8, 0.6, 0.45, 0.3, 0.2, 0.1], engineVolume=0.42, intakeNoise=0.06),
    "tank": dict(idleHz=24, topHz=75, gears=4, shiftFall=0.5, pulse=0.75, pulseRatio=0.5, brightness=0.2,
                 harmonics=[1, 0.9, 0.7, 0.5, 0.35, 0.2, 0.12, 0.06], engineVolume=0.6, intakeNoise=0.35),
    "truck": dict(idleHz=28, topHz=105, gears=8, shiftFall=0.6, pulse=0.55, pulseRatio=0.25, brightness=0.25,
                  harmonics=[1, 0.85, 0.6, 0.45, 0.3, 0.2, 0.12, 0.08], engineVolume=0.55, intakeNoise=0.2),
}


def car_sound(style):
    v = VOICES[style]
    return {"type": COMPONENTS["sound"], "idleHz": v["idleHz"], "topHz": v["topHz"], "gears": v["gears"],
            "shiftFall": v["shiftFall"], "harmonics": v["harmonics"], "pulseRatio": v["pulseRatio"],
            "pulse": v["pulse"], "brightness": v["brightness"], "engineVolume": v["engineVolume"],
            "intakeNoise": v["intakeNoise"], "roadVolume": 0.25, "windVolume": 0.2, "passVolume": 0.2,
            "whooshVolume": 0.6}


ROAD_HALF_WIDTH = 5.75  # the asphalt edge lines sit at ±5.8; maxPos keeps the body inside them


def wheel(name, x, z, r, width, hub=True):
    return node(name, (x, r, z), components=[
        mesh_renderer("Cylinder", (2 * r, width, 2 * r), TYRE, axis=0, segments=10),
        {"type": "WheelAttachmentPoint", "rotation": [1, 0, 0]},
    ], children=[
        # The off-centre hub makes the spin visible on a flat-shaded tyre.
        node("Hub", (0, 0, 0), components=[
            mesh_renderer("Box", (width + 0.02, r * 0.9, r * 0.35), RIM)]),
    ] if hub else None)


def part(name, shape, size, color, offset, rotation=None, **kw):
    # Car parts sit at the parent's origin; the mesh offset places them.
    return placed_part(name, shape, size, (0, 0, 0), color, rotation=rotation, offset=offset, **kw)


def body_parts(c):
    """The chassis children: hull, cabin, the rear the chase camera looks at, and the style's
    details. Each style changes the silhouette, not only the paint."""
    L, W, H, clear = c["L"], c["W"], c["H"], c["clear"]
    col = paint(c["color"])
    roof = paint(c.get("roof", c["color"]))
    top = clear + H
    style = c["style"]
    retro = style in ("limo", "retro")
    parts = [part("Hull", "Box", (W, H, L), col, (0, clear + H / 2, 0))]
    if style != "tank":
        # One box gives both bumpers and the sills: a dark outline low round the body.
        parts.append(part("Bumpers", "Box", (W + 0.04, 0.2, L + 0.14), CHROME if retro else DARK,
                          (0, clear + 0.1, 0)))
    if c["cabin"]:
        cl, ch, cz = c["cabin"]
        cw = W * (0.8 if style in ("coupe", "super") else 0.86)
        parts.append(part("Cabin", "Box", (cw, ch, cl), roof, (0, top + ch / 2, cz)))
        # A band of glass through the cabin: windscreen, side and rear windows in one part.
        parts.append(part("Windows", "Box", (cw + 0.03, ch * 0.55, cl + 0.03), GLASS, (0, top + ch * 0.48, cz)))
        if style in ("coupe", "super"):
            # Sloping glass in front and a fastback (coupe) or engine cover (super) behind.
            # Both slopes start a little inside the hull: where a slope meets the bonnet at a
            # grazing angle the two surfaces fought over the same pixels (a flickering line).
            parts.append(part("Screen", "Wedge", (cw, ch + SINK, 0.9), GLASS, (0, top + (ch - SINK) / 2, cz + cl / 2 + 0.45)))
            # Turned round so the slope falls towards the tail; the offset is in the turned frame.
            back = (cz - cl / 2) - (-L / 2 + 0.1)
            zc = cz - cl / 2 - back / 2
            parts.append(part("Fastback", "Wedge", (cw, ch + SINK, back), col if style == "coupe" else DARK,
                              (0, top + (ch - SINK) / 2, -zc), rotation=(0, 180, 0)))
            if style == "coupe":
                # The rear window: the top of the same slope in glass, standing just proud of it.
                gl = back * 0.6
                parts.append(part("RearWindow", "Wedge", (cw - 0.2, ch * 0.6 + 0.02, gl), GLASS,
                                  (0, top + ch * 0.4 + (ch * 0.6 + 0.02) / 2, -(cz - cl / 2 - gl / 2)),
                                  rotation=(0, 180, 0)))
    if style == "hatch":
        parts.append(part("RoofSpoiler", "Box", (W * 0.8, 0.06, 0.3), DARK,
                          (0, top + c["cabin"][1] + 0.03, c["cabin"][2] - c["cabin"][0] / 2 + 0.15)))
    elif style == "sedan":
        parts.append(part("Chrome", "Box", (W + 0.03, 0.08, L + 0.06), CHROME, (0, clear + H * 0.55, 0)))
    elif retro:
        parts.append(part("Chrome", "Box", (W + 0.03, 0.07, L + 0.06), CHROME, (0, clear + H * 0.62, 0)))
        parts.append(part("Grille", "Box", (W * 0.7, H * 0.45, 0.06), CHROME, (0, clear + H * 0.5, L / 2 + 0.02)))
        if c["name"] == "Chief":
            for side, x in (("L", -W / 2 + 0.1), ("R", W / 2 - 0.1)):
                parts.append(part("Fin" + side, "Wedge", (0.14, 0.32 + SINK, 1.4), col, (x, top + (0.32 - SINK) / 2, -L / 2 + 0.7)))
    elif style == "coupe":
        parts.append(part("Stripes", "Box", (0.55, 0.02, L + 0.01), DARK, (0, top + 0.005, 0)))
    elif style == "jeep":
        parts.append(part("SpareWheel", "Cylinder", (0.85, 0.28, 0.85), TYRE, (0, top - 0.05, -L / 2 - 0.16),
                          axis=2, segments=10))
        parts.append(part("RoofRack", "Box", (W * 0.8, 0.1, 2.2), DARK, (0, top + c["cabin"][1] + 0.05, -0.3)))
        # Wheel arches: black flares that stand out past the body over both axles.
        parts.append(part("Flares", "Box", (W + 0.3, 0.14, L - 0.6), DARK, (0, clear + 0.48, 0)))
    elif style == "roadster":
        parts.append(part("Windscreen", "Box", (W * 0.85, 0.35, 0.06), GLASS, (0, top + 0.17, 0.45)))
        parts.append(part("Seats", "Box", (W * 0.7, 0.35, 0.6), DARK, (0, top + 0.05, -0.4)))
        parts.append(part("RollHoops", "Box", (W * 0.7, 0.5, 0.14), CHROME, (0, top + 0.25, -0.85)))
        parts.append(part("Stripe", "Box", (0.3, 0.02, L + 0.01), rgba("#f4f4f4"), (0, top + 0.005, 0)))
    elif style == "super":
        parts.append(part("Spoiler", "Box", (W * 0.95, 0.07, 0.45), DARK, (0, top + 0.42, -L / 2 + 0.3)))
        for side, x in (("L", -W * 0.3), ("R", W * 0.3)):
            parts.append(part("SpoilerPost" + side, "Box", (0.08, 0.4, 0.16), DARK, (x, top + 0.2, -L / 2 + 0.3)))
    elif style == "truck":
        parts.append(part("Cargo", "Box", (W + 0.1, 1.9, 4.4), paint("#b4b8bc"), (0, top + 0.95, -L / 2 + 2.3)))
        # The firm's colour round the box, and the split of the back doors.
        parts.append(part("CargoBand", "Box", (W + 0.13, 0.45, 4.43), col, (0, top + 0.5, -L / 2 + 2.3)))
        parts.append(part("DoorSplit", "Box", (0.06, 1.8, 0.03), DARK, (0, top + 0.95, -L / 2 + 0.09)))
        parts.append(part("Exhaust", "Cylinder", (0.14, 1.4, 0.14), CHROME, (W / 2 - 0.1, top + 0.7, 1.0), segments=8))
    elif style == "tank":
        tw = 0.7
        for side, x in (("L", -W / 2 + tw / 2), ("R", W / 2 - tw / 2)):
            parts.append(part("Track" + side, "Box", (tw, 0.8, L + 0.3), DARK, (x, 0.4, 0)))
        parts.append(part("Deck", "Box", (W + 0.1, 0.1, L + 0.1), col, (0, 0.85, 0)))
        parts.append(part("EngineGrille", "Box", (W * 0.5, 0.05, 1.3), DARK, (0, top + 0.02, -L / 2 + 0.9)))
        parts.append(node("Turret", (0, top, -0.3), components=[
            mesh_renderer("Box", (1.9, 0.6, 2.4), col, offset=(0, 0.3, 0)),
        ], children=[
            node("Cupola", (0, 0, 0), components=[
                mesh_renderer("Cylinder", (0.9, 0.25, 0.9), col, offset=(0.0, 0.72, -0.4), segments=8)]),
            node("Barrel", (0, 0.35, 1.2), components=[
                mesh_renderer("Cylinder", (0.22, 2.6, 0.22), col, offset=(0, 0, 1.3), axis=2, segments=8)],
                children=[node("CannonHole", (0, 0, 2.65))]),
        ]))
    # Lights: a tail-light bar always on (the rear reads at night too), brake lights over it while
    # braking, headlight lenses at the front.
    lamp_y = clear + H * 0.7
    bar_z = -L / 2 - 0.015
    if style == "truck":
        lamp_y = clear + 0.35
    parts.append(part("TailLights", "Box", (W * 0.9, 0.12, 0.03), TAIL, (0, lamp_y, bar_z), unlit=True))
    for side, x in (("L", -W / 2 + 0.25), ("R", W / 2 - 0.25)):
        parts.append(node("StopLight" + side, (x, lamp_y, -L / 2 - 0.03), active=False, components=[
            mesh_renderer("Box", (0.38, 0.16, 0.04), STOP, unlit=True)]))
        parts.append(node("Lamp" + side, (x, lamp_y, L / 2 + 0.01), components=[
            mesh_renderer("Box", (0.32, 0.14, 0.04), LAMP, unlit=True)]))
    # The driver's eye: just ahead of the windscreen and above the bonnet, so the road fills the
    # view over a bonnet line along its foot (inside a low cabin the view was all roof and glass).
    if c["cabin"]:
        cl, ch, cz = c["cabin"]
        driver_z = cz + cl / 2 + {"coupe": 0.95, "super": 0.95, "truck": 0.1}.get(style, 0.3)
        # High enough that the bonnet is a strip along the foot of the view, not a slab.
        driver_y = top + {"truck": 0.9, "coupe": 0.45, "super": 0.3}.get(style, 0.5)
    elif style == "tank":
        driver_z, driver_y = 0.95, top + 1.1   # over the turret's front, along the barrel
    else:
        driver_z, driver_y = 0.6, top + 0.55   # the open car: over its windscreen
    parts.append(node("HeadLights", (0, lamp_y, L / 2 + 0.05)))
    parts.append(node("DriverPos", (-W * 0.22, driver_y, driver_z), tag="DriverPos"))
    return parts


def car_template(c):
    L, W, H, clear, r = c["L"], c["W"], c["H"], c["clear"], c["wheel"]
    axle_f, axle_r = L / 2 - max(0.8, r * 2.2), -L / 2 + max(0.8, r * 2.2)
    # The tyres sit under the body, their outer faces a few centimetres proud of its sides, so
    # they show from the chase camera without standing out of the car.
    ww = {"tank": 0.12, "roadster": 0.32, "super": 0.34, "jeep": 0.36}.get(c["style"], 0.28)
    wx = W / 2 - ww / 2 + 0.04
    if c["style"] == "tank":
        wx = W / 2 - 0.04   # thin discs on the tracks' outer faces
    if c["style"] == "truck":
        axle_f = L / 2 - 1.1
    if c["style"] == "tank":
        # Road wheels along the tracks: spin like wheels, front pair counts as the steering set.
        # Thin discs on the outside of the tracks; the tracks hide any hub.
        rear = [wheel("Wheel%s%d" % (s, i), x, z, r, ww, hub=False)
                for i, z in enumerate((-1.6, 0.0, 1.0))
                for s, x in (("L", -wx), ("R", wx))]
        front = [wheel("WheelFL", -wx, 2.2, r, ww, hub=False), wheel("WheelFR", wx, 2.2, r, ww, hub=False)]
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
        "crashEffect": CRASH_EFFECT,
    }
    body = body_parts(c)
    return node(c["name"], tag="Player", components=[
        player,
        {"type": COMPONENTS["audio"], "clip": CLIP_CRASH, "volume": 0.9, "loop": False,
         "playOnAwake": False},
        car_sound(c["style"]),
        {"type": COMPONENTS["box_collider"], "center": [0, round(total_h / 2, 3), 0],
         "size": [round(W, 3), round(total_h, 3), round(L, 3)]},
        {"type": COMPONENTS["rigidbody"], "isKinematic": False},
    ], children=[
        node("Body", components=None, children=body + garage_data.body_part_models(c)),
        node("FrontWheels", children=front),
        node("RearWheels", children=rear),
        node("Shadow", (0, 0.02, 0), components=[
            mesh_renderer("Plane", (W + 0.8, 1, L + 0.9), [0, 0, 0, 0.55], transparent=True,
                          texture=BLOB_TEXTURE)]),
        node("CoM", (0, clear + H / 2, 0)),
        # The tuning root: the garage's part choice and performance values hang here.
        garage_data.tuning_root(c, wheel_paths, body),
    ])


def render_all():
    out = {}
    for c in CARS:
        out[c["name"] + ".json"] = json.dumps(car_template(c), indent=1) + "\n"
    return out


def main():
    return run(__doc__, OUT_DIR, render_all)


if __name__ == "__main__":
    sys.exit(main())
