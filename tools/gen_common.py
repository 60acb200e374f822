"""What the asset generators share: the template builders (object nodes, MeshRenderer parts,
colours) and the command line that writes the output or checks it against the committed files.

The generators import it as a sibling module: Python puts a script's own folder first on
sys.path, so `python3 tools/gen_x.py` finds it from any working directory.
"""
import argparse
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
                  transparent=False, texture=None):
    """A MeshRenderer on a primitive; the optional fields are written only when they are set."""
    mesh = {"primitive": shape, "size": r3(size)}
    if offset:
        mesh["offset"] = r3(offset)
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
    return {"type": MESH_RENDERER, "mesh": mesh, "material": material}


def node(name, position=(0, 0, 0), components=None, children=None, tag=None, rotation=None,
         active=None):
    """One template object; empty fields are left out so the files stay short."""
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    o["position"] = r3(position)
    if rotation:
        o["rotation"] = list(rotation)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def part(name, shape, size, pos, color, rotation=None, **kw):
    """An object holding one primitive; `kw` goes to mesh_renderer."""
    return node(name, pos, [mesh_renderer(shape, size, color, **kw)], rotation=rotation)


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
