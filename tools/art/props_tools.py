"""The held tools: axe and hammer. The handle runs along the model's +Y with the grip at the
origin (the paw bone holds it there); the blade and the hammer face point forward (-Z).

blender -b --factory-startup --python tools/art/props_tools.py -- content/models/tools [--preview DIR]
"""
import os
import sys

import bmesh

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lib.props_kit import (PaintedAtlas, Part, Prop, box, height_shade, lathe,  # noqa: E402
                           run)

TILES = [
    ("handle", "wood", {"light": "#b07a45", "dark": "#6e4524", "stripes": 3}),
    ("wrap", "wicker", {"light": "#9c3b2a", "dark": "#5a1e16", "n": 6}),
    ("iron", "metal", {"light": "#7c838d", "dark": "#4a4f57"}),
    ("blade", "edge_metal", {"light": "#858c96", "dark": "#50555e", "bright": "#e8ecf2"}),
    ("face", "metal", {"light": "#c9ced6", "dark": "#9aa0a8"}),
]


def atlas():
    return PaintedAtlas("tools_atlas", 256, 4, TILES, seed=11)


def handle_parts(top=0.57):
    """Wooden handle from the knob (y -0.33) to top, with a leather wrap round the grip."""
    prof = [(0, top), (0.03, top), (0.034, top - 0.1), (0.036, 0.2), (0.034, 0.0),
            (0.036, -0.25), (0.046, -0.30), (0.042, -0.33), (0, -0.335)]
    handle = Part(lathe(prof, 8, wobble=0.03, seed=3), "handle", uv='cyl',
                  shade=height_shade(-0.4, 0.6, 0.8, 1.0))
    wrap = Part(lathe([(0, 0.1), (0.04, 0.1), (0.041, -0.12), (0, -0.12)], 8), "wrap", uv='cyl')
    return [handle, wrap]


def extruded(profile, thickness, taper=None):
    """A flat piece from a side profile [(y, z)] (Blender space), thickness along X;
    taper(y) scales the thickness, for blades that thin towards the edge."""
    bm = bmesh.new()
    left = [bm.verts.new((-thickness / 2, y, z)) for y, z in profile]
    right = [bm.verts.new((thickness / 2, y, z)) for y, z in profile]
    bm.faces.new(left)
    bm.faces.new(list(reversed(right)))
    n = len(profile)
    for i in range(n):
        j = (i + 1) % n
        bm.faces.new((left[j], left[i], right[i], right[j]))
    if taper:
        for v in bm.verts:
            v.co.x *= taper(v.co.y)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bmesh.ops.bevel(bm, geom=list(bm.edges), offset=0.006, segments=1, affect='EDGES',
                    clamp_overlap=True)
    bm.normal_update()
    return bm


def build_axe():
    prop = Prop("axe", atlas())
    # Side profile of the head: the poll behind the handle, the cheek widening into a curved
    # bit whose edge faces forward (+Y here, -Z in the game).
    profile = [(-0.075, 0.445), (-0.075, 0.555), (0.03, 0.565), (0.12, 0.61), (0.215, 0.665),
               (0.245, 0.64), (0.262, 0.58), (0.268, 0.5), (0.262, 0.42), (0.245, 0.36),
               (0.215, 0.335), (0.12, 0.39), (0.03, 0.435)]

    def taper(y):
        t = min(max((y - 0.06) / 0.2, 0.0), 1.0)
        return 1.0 - 0.8 * t
    head = Part(extruded(profile, 0.075, taper), "blade", uv='yz')
    wedge = Part(box((0.016, 0.02, 0.13), 0.004), "iron").place((0, 0.03, 0.5))
    prop.node("Axe", handle_parts(0.6) + [head, wedge], smooth_angle=40)
    return prop


def build_hammer():
    prop = Prop("hammer", atlas())
    head = Part(box((0.16, 0.30, 0.18), bevel=0.03, segments=2), "iron").place((0, 0.0, 0.52))
    face = Part(lathe([(0, 0.035), (0.082, 0.035), (0.09, 0.02), (0.09, -0.02), (0.08, -0.03),
                       (0, -0.03)], 10), "face", uv='xy').place((0, 0.175, 0.52), (90, 0, 0))
    back = Part(lathe([(0, 0.02), (0.06, 0.02), (0.068, 0.0), (0.068, -0.02), (0, -0.02)], 8),
                "face", uv='xy').place((0, -0.165, 0.52), (90, 0, 0))
    collar = Part(lathe([(0, 0.02), (0.05, 0.02), (0.05, -0.02), (0, -0.02)], 8), "iron",
                  uv='cyl').place((0, 0, 0.42))
    prop.node("Hammer", handle_parts(0.6) + [head, face, back, collar], smooth_angle=40)
    return prop


if __name__ == "__main__":
    run("tools", [("axe", build_axe), ("hammer", build_hammer)])
