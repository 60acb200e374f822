"""What the asset generators share: the template builders (object nodes, MeshRenderer parts,
colours) and the command line that writes the output or checks it against the committed files.

The generators import it as a sibling module: Python puts a script's own folder first on
sys.path, so `python3 tools/gen_x.py` finds it from any working directory.
"""
import argparse
import json
import os
import sys

MESH_RENDERER = "MeshRenderer"


def rgba(hex_text, a=1.0, scale=1.0):
    """"#rrggbb" as [r, g, b, a] in 0..1, the colour channels multiplied by `scale`."""
    h = hex_text.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255.0 * scale, 3) for i in (0, 2, 4)] + [a]


def r3(v):
    return [round(x, 3) for x in v]


def mesh_renderer(shape, size, color, offset=None, axis=None, segments=None, unlit=False,
                  transparent=False, texture=None, count=1, step=None):
    """A MeshRenderer on a primitive; the optional fields are written only when they are set.
    `count` copies of it in a row, each `step` on from the one before, are one mesh."""
    mesh = {"primitive": shape, "size": r3(size)}
    if offset:
        mesh["offset"] = r3(offset)
    if axis is not None:
        mesh["axis"] = axis
    if segments is not None:
        mesh["segments"] = segments
    if count > 1:
        mesh["count"] = count
        mesh["step"] = r3(step)
    material = {"color": color}
    if unlit:
        material["unlit"] = True
    if transparent:
        material["transparent"] = True
    if texture:
        material["texture"] = texture
    return {"type": MESH_RENDERER, "mesh": mesh, "material": material}


def node(name, position=(0, 0, 0), components=None, children=None, tag=None, rotation=None,
         active=None, scale=None):
    """One template object; empty fields are left out so the files stay short."""
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    o["position"] = r3(position)
    if rotation:
        o["rotation"] = list(rotation)
    if scale:
        o["scale"] = r3(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def part(name, shape, size, pos, color, rotation=None, scale=None, **kw):
    """An object holding one primitive; `kw` goes to mesh_renderer."""
    return node(name, pos, [mesh_renderer(shape, size, color, **kw)], rotation=rotation, scale=scale)


# The soft disc on the ground at night (a headlight beam, a lamp's pool of light) is one unit
# plane stretched by its object's scale: every disc then shares one mesh and the renderer draws
# neighbouring ones together, whatever their sizes.
SOFT_DISC_TEXTURE = "builtin:blob"


def soft_disc(name, size_x, size_z, pos, color, rotation=None):
    return part(name, "Plane", (1, 1, 1), pos, color, rotation=rotation, scale=(size_x, 1, size_z),
                unlit=True, transparent=True, texture=SOFT_DISC_TEXTURE)


def run(doc, default_out, render_all):
    """The generators' command line. `render_all()` gives {relative path: text or bytes};
    without --check the files are written under --out, with it they are compared with what is
    there and the exit status is 1 when any differs or is missing."""
    ap = argparse.ArgumentParser(description=doc.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="compare with the committed files instead of writing")
    ap.add_argument("--out", default=default_out)
    args = ap.parse_args()
    tool = os.path.basename(sys.argv[0])
    files = render_all()
    stale = []
    for name, data in files.items():
        path = os.path.join(args.out, name)
        blob = data if isinstance(data, bytes) else data.encode("utf-8")
        if args.check:
            try:
                with open(path, "rb") as f:
                    if f.read() != blob:
                        stale.append(name)
            except OSError:
                stale.append(name)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(blob)
    if stale:
        print("stale: %s (run tools/%s)" % (", ".join(stale), tool), file=sys.stderr)
        return 1
    return 0


# --- screens: the house style and the widget builders ------------------------------------------
#
# Every screen is laid out on the 1280x720 reference canvas (matched by height, so a 19.5:9
# phone is 1560 wide). RectTransform convention: anchors and pivot in 0..1 with (0, 0) the
# lower-left corner of the parent, anchoredPosition from the anchor to the pivot in reference
# points, y up.

# Colours of every screen.
WHITE = "#ffffff"
YELLOW = "#ffd23a"
DIM = "#000000a0"
PANEL = "#1b2330e8"
BACKDROP = "#10141c70"
BUTTON = "#2d3a4ecc"
ACCENT = "#e8542f"
GREEN = "#3fbf5a"
GREY_TEXT = "#c0c8d4"

# Font sizes: titles, button captions, body text, small notes.
FONT_TITLE = 50
FONT_BUTTON = 34
FONT_BODY = 30
FONT_SMALL = 24
FONT_DIALOG_TITLE = 38   # one line of a longer Russian question in a 600-wide box

# A thumb needs this much on the short side of a button; nothing important comes nearer an
# edge than this share of the screen (notches, rounded corners).
MIN_BUTTON = 96
EDGE_MARGIN = 0.04
CANVAS_HEIGHT = 720
CANVAS_WIDTHS = (1280, 1560)   # 16:9 and 19.5:9 at the reference height

# Anchor presets: (x, y) of the parent, 0..1, y up.
TL, TC, TR = (0, 1), (0.5, 1), (1, 1)
ML, MC, MR = (0, 0.5), (0.5, 0.5), (1, 0.5)
BL, BC, BR = (0, 0), (0.5, 0), (1, 0)


def app_services():
    """The application-wide services (ads, analytics; tools/gen_services.py). Every scene the
    game can start in holds them; the first copy lives on and later ones remove themselves."""
    return {"name": "AppServices", "template": "Services/AppServices"}


def rect(anchor, pos=(0, 0), size=(100, 100), pivot=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot if pivot is not None else anchor),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}


class Localised(str):
    """A text from a scene's TextTable: the English text, carrying its Russian. A widget showing
    one becomes a localised pair (see obj)."""

    def __new__(cls, en, ru, key):
        s = super().__new__(cls, en)
        s.ru = ru
        s.key = key
        return s


def _localised_pair(components, children):
    """The components and children of an object whose Text shows a Localised text: the object
    keeps its other components and gets a Localization, and the text moves into two children
    filling its box, "En" and "Ru", of which the game shows the one of the current language."""
    text_ = next(c for c in components if c.get("type") == "Text" and isinstance(c.get("text"), Localised))
    rest = [c for c in components if c is not text_]
    en = dict(text_, text=str(text_["text"]))
    ru = dict(text_, text=text_["text"].ru)
    pair = {"type": "Localization", "en": "./En", "ru": "./Ru"}
    members = [obj("En", [stretch(), en]), obj("Ru", [stretch(), ru], active=False)]
    return rest + [pair], members + list(children)


def obj(name, components=(), children=(), active=True, tag=None, **transform):
    components, children = list(components), list(children)
    if any(c.get("type") == "Text" and isinstance(c.get("text"), Localised) for c in components):
        components, children = _localised_pair(components, children)
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    o.update(transform)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def text(value, size, color=WHITE, align="MiddleCenter", bold=False):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align, "bold": bold}


def image(color, sprite=None):
    c = {"type": "Image", "color": color}
    if sprite:
        c["sprite"] = sprite
    return c


def label(name, anchor, pos, size, value, font, color=WHITE, align="MiddleCenter", bold=False, pivot=None):
    return obj(name, [rect(anchor, pos, size, pivot), text(value, font, color, align, bold)])


def button(name, anchor, pos, size, caption, font, method=None, color=BUTTON, pivot=None, enabled=True,
           target="/MAIN", sprite=None, argument=None, active=True):
    b = {"type": "Button"}
    if method:
        b.update({"target": target, "method": method})
        if argument is not None:
            b["argument"] = argument
    img = image(color, sprite)
    if not enabled:
        b["enabled"] = False
        img["enabled"] = False
    children = [label("Caption", MC, (0, 0), size, caption, font, bold=True)] if caption else []
    return obj(name, [rect(anchor, pos, size, pivot), img, b], children, active=active)


def panel(name, anchor, pos, size, children=(), pivot=None, color=PANEL, active=True):
    """A box with the house background; its children are laid out inside it."""
    return obj(name, [rect(anchor, pos, size, pivot), image(color)], children, active=active)


def dialog(name, size, title, body, buttons, active=False, extra=()):
    """A modal dialog: a full-screen dim that swallows presses (it is a button without a
    handler), a centred box with a title, a body text and a row of buttons along its foot.
    `extra` widgets are direct children of the dialog, drawn over the box."""
    box_children = [label("Title", TC, (0, -22), (size[0] - 40, 64), title, FONT_DIALOG_TITLE, YELLOW, bold=True,
                          pivot=(0.5, 1))]
    if body is not None:
        box_children.append(label("Body", MC, (0, 16), (size[0] - 60, size[1] - 230), body, FONT_BODY))
    box_children += buttons
    return obj(name, [stretch(), image(DIM), {"type": "Button"}],
               [panel("Box", MC, (0, 0), size, box_children)] + list(extra), active=active)


def dialog_buttons(rows, width=260, gap=30, target="/MAIN"):
    """A row of dialog buttons along the foot of the box: rows are (name, caption, method,
    colour, target, argument) with the last three optional (the target defaults to `target`)."""
    n = len(rows)
    x0 = -(n - 1) * (width + gap) / 2
    out = []
    for i, row in enumerate(rows):
        name, caption, method = row[:3]
        color = row[3] if len(row) > 3 else BUTTON
        target_ = row[4] if len(row) > 4 else target
        argument = row[5] if len(row) > 5 else None
        out.append(button(name, BC, (x0 + i * (width + gap), 28), (width, MIN_BUTTON), caption, FONT_BUTTON,
                          method, color, (0.5, 0), target=target_, argument=argument))
    return out


class TextTable:
    """One scene's visible texts, key -> {"en": ..., "ru": ...}, from tools/text/<scene>.json.
    `t(key)` gives the English text carrying its Russian (a Localised), which every widget
    builder here turns into a localised pair; `t(key, "ru")` is the plain Russian text. An
    unknown key is an error, so a screen never shows a text that has no Russian beside it."""

    def __init__(self, scene):
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "text", scene + ".json")
        with open(path, encoding="utf-8") as f:
            self.table = json.load(f)
        for key, entry in self.table.items():
            if not entry.get("en") or not entry.get("ru"):
                raise ValueError("%s: text %r needs both en and ru" % (path, key))

    def __call__(self, key, lang="en"):
        if key not in self.table:
            raise KeyError("no text %r in the table" % key)
        entry = self.table[key]
        return Localised(entry["en"], entry["ru"], key) if lang == "en" else entry[lang]


def dump(o):
    """A scene or template as the committed files are written: one-space indent, UTF-8 kept."""
    return json.dumps(o, indent=1, ensure_ascii=False) + "\n"


def checked_scene(name, doc, allowed=lambda fault: False):
    """{"scenes/<name>.json": text} for a scene whose every canvas keeps the house rules at every
    reference width; otherwise the generator stops and lists the faults. `allowed(fault)` lets a
    screen keep a fault it has by design (a strip that scrolls its buttons past an edge)."""
    faults = [f for o in doc["objects"] if any(c["type"] == "Canvas" for c in o.get("components", []))
              for f in check_layout(o) if not allowed(f)]
    if faults:
        sys.exit("%s breaks the house rules:\n  " % name + "\n  ".join(faults))
    return {"scenes/%s.json" % name: dump(doc)}


ASSETS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


def _layout_box(rt, parent):
    """The rectangle (x0, y0, x1, y1) of a RectTransform inside the parent rectangle."""
    px0, py0, px1, py1 = parent
    pw, ph = px1 - px0, py1 - py0
    ax0, ay0 = px0 + rt["anchorMin"][0] * pw, py0 + rt["anchorMin"][1] * ph
    ax1, ay1 = px0 + rt["anchorMax"][0] * pw, py0 + rt["anchorMax"][1] * ph
    w = (ax1 - ax0) + rt["sizeDelta"][0]
    h = (ay1 - ay0) + rt["sizeDelta"][1]
    cx = ax0 + (ax1 - ax0) * rt["pivot"][0] + rt["anchoredPosition"][0]
    cy = ay0 + (ay1 - ay0) * rt["pivot"][1] + rt["anchoredPosition"][1]
    x0, y0 = cx - rt["pivot"][0] * w, cy - rt["pivot"][1] * h
    return (x0, y0, x0 + w, y0 + h)


def check_layout(canvas_node, widths=CANVAS_WIDTHS, height=CANVAS_HEIGHT):
    """The house rules for one canvas, at every reference width: a button with a handler is at
    least MIN_BUTTON on its short side, and no button or text comes within EDGE_MARGIN of the
    screen's edges (full-screen backgrounds and dims are exempt). Returns the faults as text."""
    faults = []
    for width in widths:
        mx, my = width * EDGE_MARGIN, height * EDGE_MARGIN

        def walk(o, parent, path):
            comps = {c["type"]: c for c in o.get("components", [])}
            rt = comps.get("RectTransform")
            box = _layout_box(rt, parent) if rt else parent
            here = path + "/" + o["name"]
            full = rt is not None and rt["anchorMin"] == [0, 0] and rt["anchorMax"] == [1, 1]
            button_ = comps.get("Button")
            if button_ is not None and button_.get("method"):
                w, h = box[2] - box[0], box[3] - box[1]
                if min(w, h) < MIN_BUTTON - 1e-6:
                    faults.append("%s: button %gx%g is under %d" % (here, w, h, MIN_BUTTON))
            shows = (button_ is not None or "Text" in comps or "Localization" in comps) and not full
            if shows and (box[0] < mx - 1e-6 or box[1] < my - 1e-6 or box[2] > width - mx + 1e-6
                          or box[3] > height - my + 1e-6):
                faults.append("%s: within %d%% of an edge at %dx%d" % (here, EDGE_MARGIN * 100, width, height))
            for child in o.get("children", []):
                walk(child, box, here)

        walk(canvas_node, (0, 0, width, height), "")
    return sorted(set(faults))
