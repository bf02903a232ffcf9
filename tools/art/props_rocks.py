"""Stones: the breakable rock (warm, light, veined with cracks), its burst pieces, and the
darker, larger scenery boulder with moss on top.

The broken rock has "Chunk1".."Chunk5" (pivots 0.4 m up, where the burst clip starts them)
and "Rubble" on the ground where it stood.

blender -b --factory-startup --python tools/art/props_rocks.py -- content/models/rocks [--preview DIR]
"""
import math
import os
import sys

import bmesh
from mathutils import Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lib.props_kit import (G, PaintedAtlas, Part, Prop, blob, displace, fit, flatten_bottom,  # noqa: E402
                           metaball_mesh, run, top_shade, with_modifiers)

TILES = [
    ("stone", "veins", {"light": "#b8aa96", "dark": "#8a7d6c", "vein": "#ece4d2"}),
    ("inner", "rock", {"light": "#d8cdb8", "dark": "#b5a88f", "speck": 0.05}),
    ("stone_dark", "rock", {"light": "#6d6f73", "dark": "#45474c"}),
    ("moss", "leaves", {"light": "#5f7d33", "dark": "#3a5020"}),
    ("dust", "rock", {"light": "#8f877a", "dark": "#645d52", "speck": 0.15}),
]


def atlas():
    return PaintedAtlas("rocks_atlas", 512, 4, TILES, seed=31)


def stone(ellipsoids, resolution, ratio, rough, seed, lo, hi, sink=0.04):
    """Faceted but rounded stone: a soft union of ellipsoids, decimated into broad facets,
    nudged by noise, its bottom pressed flat a little below the ground."""
    bm = metaball_mesh(ellipsoids, resolution=resolution, threshold=0.6)
    bm = with_modifiers(bm, [('DECIMATE', {"decimate_type": 'COLLAPSE', "ratio": ratio})])
    displace(bm, rough, 1.3, seed)
    fit(bm, Vector(lo) - Vector((0, 0, 0.15)), hi)
    return flatten_bottom(bm, -sink)


def build_rock():
    prop = Prop("rock", atlas())
    # Today's lump, side lump and cap, as one stone.
    bm = stone([(G(0, 0.45, 0), 0.75, (1.0, 0.9, 0.75)),
                (G(0.45, 0.3, 0.25), 0.45, (1.0, 0.8, 0.8)),
                (G(-0.15, 0.72, -0.1), 0.38, (1.0, 1.0, 0.65))], 0.09, 0.16, 0.05, seed=2,
               lo=(-0.68, -0.72, -0.04), hi=(0.88, 0.62, 1.02))
    part = Part(bm, "stone", uv='box', smooth=True, shade=top_shade(-0.05, 1.05, 0.6, 1.0, 1.2))
    prop.node("Rock", [part], smooth_angle=38)
    return prop


# Radii of today's chunks and the direction each one flies (from the burst clip), so each
# piece is a shard of the side it leaves from.
CHUNKS = [(0.32, (0.9, 0.2)), (0.28, (-0.7, 0.6)), (0.25, (0.1, -0.9)), (0.22, (-0.6, -0.6)),
          (0.3, (0.5, 0.8))]


def shard(radius, seed):
    """A chunk: a rough faceted stone with one broken face showing the lighter inside."""
    bm = blob(radius, subdivisions=2, rough=0.28, freq=1.4, seed=seed, squash=(1.1, 0.9, 0.85))
    bm = with_modifiers(bm, [('DECIMATE', {"decimate_type": 'COLLAPSE', "ratio": 0.7})])
    cut = -0.35 * radius  # the fracture plane, its normal facing -Z before turning
    for v in bm.verts:
        if v.co.z < cut:
            v.co.z = cut + (v.co.z - cut) * 0.08
    bm.normal_update()

    def tile_of(centre, normal):
        return "inner" if normal.z < -0.8 else None
    return Part(bm, "stone", uv='box', tile_of=tile_of,
                shade=lambda co, n: 0.78 + 0.3 * max(n.z, 0.0))


# Broken stones left in the heap: x, z, radius and how far each leans over.
RUBBLE_STONES = [(0.06, 0.04, 0.17, 12), (-0.2, -0.13, 0.14, -20), (0.2, -0.2, 0.12, 25),
                 (-0.12, 0.24, 0.13, -15), (0.27, 0.17, 0.09, 30), (-0.33, 0.1, 0.08, 20),
                 (0.0, -0.33, 0.09, -28), (0.36, -0.02, 0.07, 10)]
# Pebbles thrown out around it: x, z, radius.
PEBBLES = [(0.55, 0.3, 0.06), (-0.45, 0.45, 0.05), (-0.6, -0.3, 0.07), (0.25, -0.6, 0.045),
           (0.68, -0.15, 0.04), (-0.1, 0.7, 0.045), (0.45, -0.42, 0.035), (-0.7, 0.1, 0.035),
           (0.1, 0.5, 0.03), (-0.35, -0.55, 0.04)]


def fragment(radius, seed):
    """A broken stone in the rubble: angular, with its fracture facing up and out, lighter."""
    bm = blob(radius, subdivisions=1, rough=0.3, freq=1.8, seed=seed, squash=(1.15, 1.0, 0.85))
    cut = 0.5 * radius
    for v in bm.verts:
        if v.co.z > cut:
            v.co.z = cut + (v.co.z - cut) * 0.15
    bm.normal_update()

    def tile_of(centre, normal):
        return "inner" if normal.z > 0.8 else None
    return Part(bm, "stone", uv='box', smooth=False, tile_of=tile_of,
                shade=lambda co, n: 0.72 + 0.3 * max(n.z, 0.0))


def grit_heap(radius, height, seed):
    """Crushed stone spread on the ground: a low, lumpy mound with a ragged edge, darker where
    it thins out so it meets the ground without a rim."""
    bm = blob(radius, subdivisions=3, rough=0.3, freq=2.2, seed=seed, squash=(1.0, 0.85, 1.0))
    for v in bm.verts:
        v.co.z = max(v.co.z, 0.0) * height / radius - 0.02
    bmesh.ops.remove_doubles(bm, verts=bm.verts, dist=1e-4)
    displace(bm, 0.02, 7.0, seed)
    return Part(bm, "dust", uv='xy',
                shade=lambda co, n: 0.95 - 0.35 * min(math.hypot(co.x, co.y) / radius, 1.0))


def build_rock_broken():
    prop = Prop("rock_broken", atlas())
    for i, (radius, (dx, dz)) in enumerate(CHUNKS):
        part = shard(radius, seed=i + 3)
        # Turn the broken face towards the middle of the rock, where it came from.
        yaw = math.degrees(math.atan2(-dz, dx))
        part.place((0, 0, 0), (70 + 10 * i, 0, yaw + 90))
        prop.node(f"Chunk{i + 1}", [part], loc=G(0, 0.4, 0), smooth_angle=38)
    # Rubble where the rock stood: a low heap of grit with broken stones half sunk in it and
    # pebbles thrown out around, so what is left reads as rock smashed on the ground.
    rubble = [grit_heap(0.45, 0.09, seed=5)]
    for i, (x, z, r, lean) in enumerate(RUBBLE_STONES):
        rubble.append(fragment(r, seed=i + 40).place(G(x, r * 0.3, z), (lean, 0.6 * lean, 47 * i)))
    for i, (x, z, r) in enumerate(PEBBLES):
        pebble = Part(blob(r, 1, 0.3, 2.0, seed=i + 20), "stone", uv='box', smooth=False)
        rubble.append(pebble.place(G(x, r * 0.3, z), (0, 0, 31 * i)))
    prop.node("Rubble", rubble, loc=G(0, 0.02, 0), smooth_angle=38, model_space=True)
    return prop


def build_boulder():
    prop = Prop("boulder", atlas())
    bm = stone([(G(0, 0.5, 0), 1.0, (1.1, 0.95, 0.72)),
                (G(-0.6, 0.3, 0.4), 0.6, (1.0, 0.9, 0.7)),
                (G(0.55, 0.6, -0.3), 0.55, (1.0, 1.0, 0.8)),
                (G(0.1, 0.2, 0.6), 0.5, (1.2, 0.8, 0.6))], 0.11, 0.16, 0.12, seed=9,
               lo=(-1.05, -0.88, -0.08), hi=(1.05, 0.88, 1.15), sink=0.1)

    def tile_of(centre, normal):
        mossy = normal.z > 0.7 and centre.z > 0.75
        return "moss" if mossy else None
    part = Part(bm, "stone_dark", uv='box', tile_of=tile_of,
                shade=top_shade(-0.1, 1.3, 0.5, 1.0, 1.12))
    prop.node("Boulder", [part], smooth_angle=38)
    return prop


if __name__ == "__main__":
    run("rocks", [("rock", build_rock), ("rock_broken", build_rock_broken),
                  ("boulder", build_boulder)])
