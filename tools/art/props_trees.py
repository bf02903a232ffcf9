"""Trees: the cuttable pine and broad-leaf tree, each whole and broken, and the darker, taller
scenery pine that cannot be cut.

A broken tree has the nodes "Stump" (at the origin) and "Top" (pivot at the cut, 0.36 m up),
which the fall clip tips over; Top holds the log and the crown exactly where the standing
tree has them, so swapping the whole tree for the broken one shows no jump. Cuttable trees
read as cuttable from the chase camera: a warm, bright crown and light bark, a red ribbon tied
round the trunk at shoulder height (its tails hang to the front), pale axe blazes round the
trunk and a deep notch at the cut height. The scenery pine is the opposite: taller, narrower,
dark blue-green, grey bark and no marks, so it sinks into the background.

blender -b --factory-startup --python tools/art/props_trees.py -- content/models/trees [--preview DIR]
"""
import math
import os
import sys

import bmesh
from mathutils import Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lib.props_kit import (G, PaintedAtlas, Part, Prop, box, displace, lathe,  # noqa: E402
                           metaball_mesh, run, smooth_decimate, tier, top_shade, with_modifiers)

CUT = 0.36  # height of the cut, the pivot of the falling top

TILES = [
    ("bark", "bark", {"light": "#b07a48", "dark": "#6a4224"}),
    ("bark_dark", "bark", {"light": "#54504c", "dark": "#26221f"}),
    ("end", "endgrain", {"light": "#e6c48a", "dark": "#b08552", "rings": 4}),
    ("notch", "wood", {"light": "#f6e0b0", "dark": "#dcb67e", "stripes": 4}),
    ("needles", "leaves", {"light": "#a4d456", "dark": "#5c9a32"}),
    ("needles_dark", "leaves", {"light": "#2a5450", "dark": "#112a2a"}),
    ("leaves", "leaves", {"light": "#b4da58", "dark": "#6aa434"}),
    ("chips", "wood", {"light": "#f0d29a", "dark": "#d0a870", "stripes": 2}),
    ("ribbon", "flat", {"colour": "#f03a1e", "vary": 0.06}),
]


def atlas():
    return PaintedAtlas("trees_atlas", 512, 4, TILES, seed=23)


class Kind:
    """What differs between the tree kinds."""

    def __init__(self, base_r, top_r, trunk_top, crown):
        self.base_r, self.top_r, self.trunk_top, self.crown = base_r, top_r, trunk_top, crown

    def radius(self, z):
        flare = 0.09 * math.exp(-z / 0.12)  # roots spreading into the ground
        t = min(max(z / self.trunk_top, 0.0), 1.0)
        return self.base_r + (self.top_r - self.base_r) * t + flare


PINE = Kind(0.22, 0.08, 3.2, "pine")
BROADLEAF = Kind(0.24, 0.12, 2.4, "broadleaf")
SCENERY_PINE = Kind(0.25, 0.07, 4.0, "scenery")

TRUNK_SEGMENTS = 10
NOTCH_HALF = math.radians(70)  # the notch faces the front, where the top falls from
FRONT = math.pi / 2
BLAZES = (FRONT + math.radians(125), FRONT - math.radians(125))  # pale cuts the notch cannot show
BLAZE_HALF = math.radians(40)
BLAZE_RING = (0.46, 0.8)  # the blazes fill the trunk between these rings
RIBBON = (1.0, 1.18)  # bottom and top of the ribbon round the trunk, below the lowest boughs


def angle_off(a, b):
    return abs((a - b + math.pi) % (2 * math.pi) - math.pi)


def notch_depth(angle):
    """How deep (0..1 of the radius) the axe notch bites at this angle (0 = front)."""
    return max(0.0, 1.0 - angle_off(angle, FRONT) / NOTCH_HALF) ** 0.7


def trunk(kind, z0, z1, heights, notch=False, cut_top=False, cut_bottom=False, seed=0):
    """The trunk between z0 and z1, rings at the given heights (inside the range). With
    notch, the ring at the cut height is pushed in towards the front; with cut_top /
    cut_bottom, the ends are jagged fresh cuts (end-grain tile) instead of closed tips.
    Cuttable kinds carry pale blazes round the back, so some fresh wood shows from any side."""
    zs = [z0] + [z for z in heights if z0 < z < z1] + [z1]
    prof = []
    if cut_top:
        prof.append((0.0, z1 + 0.02))
    else:
        prof.append((0.0, z1 + 0.05))
    for z in reversed(zs):
        prof.append((kind.radius(z), z))
    prof.append((0.0, z0 - (0.02 if cut_bottom else 0.0)))
    bm = lathe(prof, TRUNK_SEGMENTS, wobble=0.07, seed=seed, start_angle=math.pi / 2)
    for v in bm.verts:
        a = math.atan2(v.co.y, v.co.x)
        r = math.hypot(v.co.x, v.co.y)
        if notch and abs(v.co.z - CUT) < 0.01 and r > 1e-4:
            k = 1.0 - 0.62 * notch_depth(a)
            v.co.x *= k
            v.co.y *= k
        if (cut_top and abs(v.co.z - z1) < 1e-4) or (cut_bottom and abs(v.co.z - z0) < 1e-4):
            v.co.z += 0.035 * math.sin(a * 3 + seed) + 0.02 * math.sin(a * 7)  # splintered rim
    bm.normal_update()
    cuttable = kind.crown != "scenery"

    def tile_of(centre, normal):
        a = math.atan2(centre.y, centre.x)
        if notch and abs(centre.z - CUT) < 0.09 and notch_depth(a) > 0.2:
            return "notch"
        if (cut_top or cut_bottom) and abs(normal.z) > 0.6 and (
                abs(centre.z - z1) < 0.06 or abs(centre.z - z0) < 0.06):
            return "end"
        if cuttable and BLAZE_RING[0] < centre.z < BLAZE_RING[1] and abs(normal.z) < 0.6 and any(
                angle_off(a, b) < BLAZE_HALF for b in BLAZES):
            return "notch"
        return None
    tile = "bark" if cuttable else "bark_dark"
    return Part(bm, tile, uv='cyl', tile_of=tile_of, shade=top_shade(-0.1, 2.0, 0.55, 1.0, 1.0))


def ribbon(kind):
    """The tied ribbon that marks a tree for the axe: a band round the trunk, a knot at the
    front and two tails hanging from it, stirred a little apart."""
    z0, z1 = RIBBON
    r0, r1 = kind.radius(z0) * 1.07 + 0.012, kind.radius(z1) * 1.07 + 0.012
    shade = top_shade(z0 - 0.4, z1, 0.8, 1.0, 1.1)
    band = lathe([(r1, z1), (r0, z0)], TRUNK_SEGMENTS, wobble=0.04, seed=3, start_angle=math.pi / 2)
    bmesh.ops.delete(band, geom=[f for f in band.faces if abs(f.normal.z) > 0.9], context='FACES_ONLY')
    parts = [Part(band, "ribbon", uv='cyl', shade=shade)]
    zm, rm = (z0 + z1) * 0.5, (r0 + r1) * 0.5
    knot = Part(box((0.07, 0.05, 0.09)), "ribbon", shade=shade)
    parts.append(knot.place((0, rm + 0.012, zm), (0, 0, 0)))
    for side in (-1, 1):
        tail = Part(box((0.045, 0.012, 0.26)), "ribbon", shade=shade)
        parts.append(tail.place((side * 0.035, rm + 0.03, zm - 0.15), (12, -side * 14, 0)))
    return parts


def trunk_heights(kind):
    return [0.06, 0.14, 0.26, CUT, BLAZE_RING[0], BLAZE_RING[1], 1.3, 1.9, 2.5, 3.1]


def branches(kind, seed):
    """A few boughs reaching from the trunk into the broad-leaf crown."""
    parts = []
    for i, (ang, z, length) in enumerate([(30, 1.55, 0.75), (160, 1.75, 0.65), (265, 1.65, 0.6)]):
        bm = lathe([(0, length), (0.035, length), (0.075, 0.0), (0, -0.02)], 6, wobble=0.1, seed=i)
        p = Part(bm, "bark", uv='cyl', shade=top_shade(1.0, 2.5, 0.55, 0.9, 1.0))
        parts.append(p.place((0, 0, z), (0, 55, ang)))
    return parts


def pine_crown(kind):
    if kind.crown == "scenery":  # a tall dark spire whose skirt hides the trunk
        tiers = [(1.18, 2.3, 1.3), (1.0, 3.05, 1.2), (0.8, 3.75, 1.05), (0.6, 4.4, 0.9),
                 (0.38, 5.0, 0.75)]
        tile, segments, low = "needles_dark", 16, 0.36
    else:  # the crown sits higher, so the marked trunk shows beneath it
        tiers = [(1.12, 2.75, 0.95), (0.92, 3.25, 0.9), (0.7, 3.7, 0.78), (0.45, 4.1, 0.6)]
        tile, segments, low = "needles", 14, 0.62
    top = tiers[-1][1]
    parts = []
    for i, (r, z, h) in enumerate(tiers):
        r *= 1.3  # smoothing pulls the scalloped rim in by about this much
        bm = tier(r, z, h, segments, droop=0.2 * r, lobes=7, lobe_depth=0.2, seed=i * 5 + 1)
        bm = smooth_decimate(bm, 1, 0.45)
        parts.append(Part(bm, tile, uv='xy', shade=top_shade(z - h - 0.2, top, low, 1.0, 1.15)))
    return parts


def broadleaf_crown(kind):
    """A clump of soft leaf blobs around today's two crown spheres."""
    main, side = G(0, 2.45, 0), G(0.55, 2.1, 0.2)
    balls = [(main + Vector((0, 0, 0.3)), 0.7), (main + Vector((0, 0, -0.25)), 0.6)]
    for i in range(7):  # a ring of clumps round the middle, alternately high and low
        a = 2 * math.pi * i / 7 + 0.4
        up = 0.22 if i % 2 else -0.12
        balls.append((main + Vector((0.72 * math.cos(a), 0.72 * math.sin(a), up)), 0.5 + 0.04 * (i % 3)))
    for i in range(3):
        a = 2 * math.pi * i / 3 + 1.1
        balls.append((main + Vector((0.38 * math.cos(a), 0.38 * math.sin(a), 0.75)), 0.48))
    balls.append((side, 0.62))
    bm = metaball_mesh(balls, resolution=0.14, threshold=0.6)
    bm = with_modifiers(bm, [('DECIMATE', {"decimate_type": 'COLLAPSE', "ratio": 0.35})])
    displace(bm, 0.07, 1.6, seed=4)
    return [Part(bm, "leaves", uv='box', shade=top_shade(1.35, 3.6, 0.55, 1.0, 1.2))]


def crown(kind):
    return broadleaf_crown(kind) if kind.crown == "broadleaf" else pine_crown(kind)


def chips():
    """Wood chips the axe left on the ground."""
    parts = []
    for i, (x, y, z, yaw, size) in enumerate([(0.35, 0.05, 0.2, 30, 0.18), (-0.3, 0.05, -0.25, -50, 0.14),
                                             (0.05, 0.05, 0.42, 80, 0.12)]):
        bm = box((size, 0.08, 0.04), bevel=0.01)
        parts.append(Part(bm, "chips").place(G(x, 0.02, z), (8 * i, 0, yaw)))
    return parts


def standing(kind, name, notch=True):
    prop = Prop(name, atlas())
    parts = [trunk(kind, 0.0, kind.trunk_top, trunk_heights(kind), notch=notch)]
    if notch:
        parts += ribbon(kind)
    if kind.crown == "broadleaf":
        parts += branches(kind, 1)
    parts += crown(kind)
    prop.node(name_of(name), parts, smooth_angle=70)
    return prop


def name_of(file_name):
    return "".join(w.capitalize() for w in file_name.split("_"))


def broken(kind, name):
    prop = Prop(name, atlas())
    stump = trunk(kind, 0.0, CUT, trunk_heights(kind), cut_top=True, seed=1)
    prop.node("Stump", [stump] + chips(), smooth_angle=70)
    parts = [trunk(kind, CUT, kind.trunk_top, trunk_heights(kind), cut_bottom=True, seed=1)]
    parts += ribbon(kind)
    if kind.crown == "broadleaf":
        parts += branches(kind, 1)
    parts += crown(kind)
    top = prop.node("Top", parts, loc=(0, 0, CUT), smooth_angle=70, model_space=True)
    prop.preview_pose = lambda: setattr(top, "rotation_euler", (math.radians(-80), 0, 0))
    prop.preview_view = {"elevation": 40, "azimuth": 210, "distance": 0.6}
    return prop


if __name__ == "__main__":
    run("trees", [
        ("pine", lambda: standing(PINE, "pine")),
        ("pine_broken", lambda: broken(PINE, "pine_broken")),
        ("broadleaf", lambda: standing(BROADLEAF, "broadleaf")),
        ("broadleaf_broken", lambda: broken(BROADLEAF, "broadleaf_broken")),
        ("scenery_pine", lambda: standing(SCENERY_PINE, "scenery_pine", notch=False)),
    ])
