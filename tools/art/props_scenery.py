"""Scenery that is placed many times: the bush, a tuft of grass, a clump of flowers (both kept
to a handful of triangles) and a fallen, mossy log.

blender -b --factory-startup --python tools/art/props_scenery.py -- content/models/scenery [--preview DIR]
"""
import math
import os
import random
import sys

import bmesh
from mathutils import Vector, noise

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lib.props_kit import (PaintedAtlas, Part, Prop, displace, fit, lathe,  # noqa: E402
                           metaball_mesh, run, top_shade, with_modifiers)

TILES = [
    ("bush", "leaves", {"light": "#5f9a38", "dark": "#2c5a20"}),
    ("grass", "blades", {"root": "#2e5a1c", "tip": "#9ccc52"}),
    ("stem", "blades", {"root": "#2f5d22", "tip": "#5f9a3a"}),
    ("petal_white", "flat", {"colour": "#f6f2ea", "vary": 0.05}),
    ("petal_pink", "flat", {"colour": "#f08ab4", "vary": 0.08}),
    ("petal_yellow", "flat", {"colour": "#ffd23a", "vary": 0.06}),
    ("petal_violet", "flat", {"colour": "#9a6ad8", "vary": 0.08}),
    ("heart", "flat", {"colour": "#f0a020", "vary": 0.1}),
    ("bark", "bark", {"light": "#7a5838", "dark": "#3e2a18"}),
    ("end", "endgrain", {"light": "#c9a46e", "dark": "#8a6640", "rings": 5}),
    ("moss", "leaves", {"light": "#6f9a3a", "dark": "#3e6424"}),
    ("cap", "flat", {"colour": "#d0452e", "vary": 0.08}),
    ("gill", "flat", {"colour": "#f2e6cc", "vary": 0.05}),
]


def atlas():
    return PaintedAtlas("scenery_atlas", 512, 4, TILES, seed=79)


def build_bush():
    prop = Prop("bush", atlas())
    gen = random.Random(5)
    balls = [((0, 0, 0.4), 0.5)]
    for i in range(7):
        a = 2 * math.pi * i / 7 + gen.uniform(-0.2, 0.2)
        balls.append(((0.55 * math.cos(a), 0.45 * math.sin(a), 0.28 + gen.uniform(0, 0.15)),
                      0.36 + gen.uniform(0, 0.08)))
    bm = metaball_mesh(balls, resolution=0.11, threshold=0.6)
    bm = with_modifiers(bm, [('DECIMATE', {"decimate_type": 'COLLAPSE', "ratio": 0.42})])
    displace(bm, 0.03, 2.0, seed=3)
    fit(bm, (-0.68, -0.56, -0.06), (0.68, 0.56, 0.8))
    prop.node("Bush", [Part(bm, "bush", uv='box', shade=top_shade(0.0, 0.8, 0.45, 1.0, 1.2))],
              smooth_angle=80, budget=600)
    return prop


def blade(height, width, lean, yaw, bend=0.5):
    """A grass blade: a thin three-sided sliver in two segments, leaning and curving over, so
    it shows from every side with no back faces."""
    bm = bmesh.new()
    levels = []
    for k, f in enumerate((0.0, 0.55)):
        w = width * (1 - f * 0.6)
        off = lean * f + bend * lean * f * f
        c = Vector((off, 0, height * f * (1 - 0.15 * f)))
        levels.append([bm.verts.new(c + Vector((0, -w / 2, 0))), bm.verts.new(c + Vector((0, w / 2, 0))),
                       bm.verts.new(c + Vector((w * 0.35, 0, 0)))])
    tip = bm.verts.new((lean * (1 + bend), 0, height * 0.88))
    for a, b in zip(levels, levels[1:]):
        for i in range(3):
            j = (i + 1) % 3
            bm.faces.new((a[i], a[j], b[j], b[i]))
    for i in range(3):
        bm.faces.new((levels[-1][i], levels[-1][(i + 1) % 3], tip))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bm.normal_update()
    part = Part(bm, "grass", uv='xz', shade=lambda co, n: 0.75 + 0.25 * min(co.z / 0.4, 1.0))
    return part.place(rot=(0, 0, yaw))


def build_grass_tuft():
    prop = Prop("grass_tuft", atlas())
    gen = random.Random(8)
    parts = []
    for i in range(9):
        a = 2 * math.pi * i / 9 + gen.uniform(-0.3, 0.3)
        r = gen.uniform(0.02, 0.09)
        h = gen.uniform(0.28, 0.45)
        p = blade(h, gen.uniform(0.045, 0.06), gen.uniform(0.08, 0.16), math.degrees(a))
        parts.append(p.place((r * math.cos(a), r * math.sin(a), -0.01)))
    prop.node("GrassTuft", parts, smooth_angle=70, budget=150)
    prop.preview_view = {"distance": 1.3}
    return prop


def flower(pos, height, petals, tile, seed):
    """Stem, a star of petals (both sides) and its heart."""
    gen = random.Random(seed)
    x, y = pos
    stem = Part(lathe([(0.008, height), (0.011, 0.0)], 3), "stem", uv='xz')
    parts = [stem.place((x, y, 0))]
    bm = bmesh.new()
    n = petals * 2
    top = bm.verts.new((0, 0, 0.012))
    bottom = bm.verts.new((0, 0, -0.012))
    rim = []
    for i in range(n):
        a = 2 * math.pi * i / n
        r = 0.085 if i % 2 == 0 else 0.035
        rim.append(bm.verts.new((r * math.cos(a), r * math.sin(a), 0.012 if i % 2 == 0 else 0.0)))
    for i in range(n):
        bm.faces.new((top, rim[i], rim[(i + 1) % n]))
        bm.faces.new((bottom, rim[(i + 1) % n], rim[i]))
    bm.normal_update()
    head = Part(bm, tile, uv='xy', shade=lambda co, n: 0.8 + 0.2 * max(n.z, 0.0))
    tilt = gen.uniform(10, 25)
    parts.append(head.place((x, y, height), (tilt, 0, gen.uniform(0, 360))))
    heart = Part(lathe([(0, 0.03), (0.022, 0.012), (0, 0.0)], 3), "heart", uv='xy')
    parts.append(heart.place((x, y, height), (tilt, 0, 0)))
    return parts


def build_flowers():
    prop = Prop("flowers", atlas())
    parts = []
    parts += flower((0.0, 0.0), 0.3, 5, "petal_white", 1)
    parts += flower((0.09, -0.06), 0.22, 4, "petal_pink", 2)
    parts += flower((-0.08, 0.05), 0.25, 4, "petal_yellow", 3)
    parts += flower((0.02, 0.1), 0.18, 5, "petal_violet", 4)
    for yaw in (20, 200):  # leaves at the foot
        parts.append(blade(0.12, 0.05, 0.09, yaw, bend=0.8).place((0.0, 0.0, 0.0)))
    prop.node("Flowers", parts, smooth_angle=60, budget=150)
    prop.preview_view = {"distance": 1.3}
    return prop


def build_fallen_log():
    prop = Prop("fallen_log", atlas())
    length, r = 2.2, 0.26
    prof = [(0, length / 2 + 0.01)]
    for k in range(11):
        z = length / 2 - length * k / 10
        prof.append((r * (1.0 + 0.06 * math.sin(k * 1.7)) * (0.92 if k in (0, 10) else 1.0), z))
    prof.append((0, -length / 2 - 0.01))
    bm = lathe(prof, 10, wobble=0.08, seed=6)
    for v in bm.verts:  # a slight bow along its length
        v.co.x += 0.08 * math.cos(v.co.z / length * math.pi)

    def tile_of(centre, normal):
        patchy = noise.noise(centre * 3.0 + Vector((2.0, 0.0, 0.0))) > -0.15
        if normal.x > 0.45 and abs(centre.z) < 0.85 and patchy:
            return "moss"  # the side facing up once the log lies down
        return None
    log = Part(bm, "bark", uv='cyl', caps="end", tile_of=tile_of, shade=lambda co, n: 0.62 + 0.38 * max(n.z, 0.0))
    parts = [log.place(rot=(0, -90, 0)).place((0, 0, r * 0.85))]
    stub = Part(lathe([(0, 0.34), (0.04, 0.32), (0.08, 0.0), (0, -0.02)], 6, wobble=0.1, seed=2),
                "bark", uv='cyl', caps="end")
    parts.append(stub.place((0.35, 0.1, r * 1.3), (-50, 0, 20)))
    for i, (x, y, s) in enumerate([(-0.55, -0.24, 1.0), (-0.42, -0.3, 0.7), (0.7, -0.22, 0.8)]):
        cap = Part(lathe([(0, 0.085), (0.06, 0.07), (0.085, 0.04), (0.08, 0.03), (0, 0.04)], 8), "cap",
                   uv='xy', tile_of=lambda c, n: "gill" if n.z < -0.3 else None,
                   shade=lambda co, n: 0.8 + 0.25 * max(n.z, 0.0))
        stem = Part(lathe([(0, 0.05), (0.02, 0.05), (0.026, 0.0), (0, 0.0)], 6), "gill", uv='cyl')
        for p in (cap, stem):
            parts.append(p.place(scale=(s, s, s)).place((x, y, 0.0)))
    prop.node("FallenLog", parts, smooth_angle=60, budget=800)
    return prop


if __name__ == "__main__":
    run("scenery", [("bush", build_bush), ("grass_tuft", build_grass_tuft),
                    ("flowers", build_flowers), ("fallen_log", build_fallen_log)])
