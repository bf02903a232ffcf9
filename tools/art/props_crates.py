"""The breakable crate (planks in a frame of corner braces, metal corner caps) and the pieces
it bursts into: "Plank1".."Plank6", all with their pivot 0.45 m up where the burst clip
starts them, lying flat so they come to rest on the ground.

blender -b --factory-startup --python tools/art/props_crates.py -- content/models/crates [--preview DIR]
"""
import math
import os
import sys

from mathutils import Matrix

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lib.props_kit import G, PaintedAtlas, Part, Prop, box, run  # noqa: E402

TILES = [
    ("plank", "wood", {"light": "#d8a462", "dark": "#a8733e", "stripes": 5}),
    ("frame", "wood", {"light": "#8c5a30", "dark": "#5c3819", "stripes": 4}),
    ("inside", "flat", {"colour": "#3a2614"}),
    ("iron", "metal", {"light": "#8a8f96", "dark": "#555a61"}),
    ("split", "wood", {"light": "#f2d6a2", "dark": "#d9b47c", "stripes": 3}),
]

SIZE = 0.9
HALF = SIZE / 2
FRAME = 0.1  # thickness of the corner braces


def atlas():
    return PaintedAtlas("crates_atlas", 512, 4, TILES, seed=41)


def board(length, width, thick, tile="plank", tint=1.0, bevel=0.012, jagged=0.0, seed=0):
    """A board built standing (length along Z) so the grain runs along it, then laid where it
    goes by place(). jagged: a splintered end at the top, for the burst pieces."""
    bm = box((thick, width, length), bevel=bevel)
    if jagged:
        for v in bm.verts:
            if v.co.z > length / 2 - bevel * 2:
                v.co.z -= jagged * (0.5 + 0.5 * math.sin(v.co.y * 53 + seed * 1.7))
        bm.normal_update()

    def tile_of(centre, normal):  # fresh splintered wood where the board snapped
        return "split" if jagged and normal.z > 0.5 and centre.z > 0 else None
    return Part(bm, tile, uv='box', tint=(tint, tint, tint), tile_of=tile_of,
                shade=lambda co, n: 0.8 + 0.12 * max(n.z, 0.0) + 0.08 * min(co.z / 0.9, 1.0))


def crate_parts():
    parts = [Part(box((SIZE - 0.06,) * 3), "inside", uv='box').place((0, 0, HALF))]
    gap = 0.012
    rows = 3
    inner = SIZE - 2 * FRAME + 0.02
    width = (inner - (rows - 1) * gap) / rows
    tints = [1.0, 0.88, 0.96, 0.9, 1.04, 0.92, 0.98, 0.86, 1.02, 0.94, 0.9, 1.0, 0.95, 0.89, 1.03]
    k = 0
    # Four sides: horizontal planks between the braces.
    for side in range(4):
        yaw = 90 * side
        for r in range(rows):
            z = FRAME - 0.01 + width / 2 + r * (width + gap)
            p = board(inner, width, 0.035, tint=tints[k % len(tints)])
            k += 1
            # lay the standing board along X, stand it on its edge against the front face,
            # then turn it to its side
            p.place(rot=(0, 90, 0)).place(rot=(90, 0, 0))
            p.place((0, HALF - 0.03, z)).place(rot=(0, 0, yaw))
            parts.append(p)
    # Lid planks, and a diagonal brace across the front and back.
    for r in range(rows):
        y = -inner / 2 + width / 2 + r * (width + gap)
        p = board(inner, width, 0.035, tint=tints[k % len(tints)])
        k += 1
        parts.append(p.place(rot=(0, 90, 0)).place((0, y, SIZE - 0.03)))
    diag = math.hypot(inner, inner) - 0.06
    for side in (0, 2):
        p = board(diag, 0.09, 0.03, tile="frame")
        p.place(rot=(0, 90, 0)).place(rot=(90, 0, 0)).place(rot=(0, 45 if side else -45, 0))
        parts.append(p.place((0, HALF - 0.005, HALF)).place(rot=(0, 0, 90 * side)))
    # Twelve corner braces along the cube's edges.
    for ax in range(3):
        for sa in (-1, 1):
            for sb in (-1, 1):
                size = [FRAME, FRAME, FRAME]
                size[ax] = SIZE
                pos = [0.0, 0.0, 0.0]
                others = [i for i in range(3) if i != ax]
                pos[others[0]] = sa * (HALF - FRAME / 2)
                pos[others[1]] = sb * (HALF - FRAME / 2)
                pos[2] += HALF
                rot = [(0, 90, 0), (90, 0, 0), (0, 0, 0)][ax]
                length = SIZE - (2 * FRAME if ax != 2 else 0)
                p = board(length, FRAME, FRAME, tile="frame", bevel=0.018)
                parts.append(p.place(pos, rot))
    # Iron caps on the eight corners.
    for sx in (-1, 1):
        for sy in (-1, 1):
            for sz in (0, 1):
                c = box((FRAME + 0.02,) * 3)
                p = Part(c, "iron", uv='box')
                parts.append(p.place((sx * (HALF - FRAME / 2 + 0.005), sy * (HALF - FRAME / 2 + 0.005),
                                      sz * SIZE + (FRAME / 2 - 0.005 if sz == 0 else -FRAME / 2 + 0.005))))
    return parts


def build_crate():
    prop = Prop("crate", atlas())
    prop.node("Crate", crate_parts(), smooth_angle=35)
    return prop


def template_rotation(pitch, heading, roll):
    """Blender rotation of a scene-file Euler (roll, then pitch, then heading; positive heading
    clockwise from above, positive pitch tips the front down)."""
    rz = Matrix.Rotation(math.radians(-heading), 4, 'Z')
    rx = Matrix.Rotation(math.radians(-pitch), 4, 'X')
    ry = Matrix.Rotation(math.radians(roll), 4, 'Y')
    return rz @ rx @ ry


# Today's piece rotations (pitch, heading, roll); odd pieces are planks, even ones braces.
PIECES = [(0, 10, 0), (0, 80, 0), (20, 40, 0), (0, -30, 15), (10, 120, 0), (0, 60, -10)]


def build_crate_broken():
    prop = Prop("crate_broken", atlas())
    for i, rot in enumerate(PIECES):
        parts = []
        if i % 2 == 0:
            p = board(0.85, 0.25, 0.05, tint=1.0 - 0.06 * i, jagged=0.09, seed=i)
            parts.append(p.place((0, 0, 0), (0, 90, 0)))
            nail = Part(box((0.012, 0.012, 0.05)), "iron").place((0.36, 0.05, 0.02))
            parts.append(nail)
        else:
            p = board(0.8, FRAME, FRAME, tile="frame", bevel=0.018, jagged=0.06, seed=i)
            parts.append(p.place((0, 0, 0), (0, 90, 0)))
            cap = Part(box((FRAME + 0.02,) * 3, bevel=0.01), "iron", uv='box')
            parts.append(cap.place((-0.38, 0, 0)))
            stub = board(0.22, 0.2, 0.035, tint=0.9, jagged=0.05, seed=i + 9)
            parts.append(stub.place((0, 0, 0), (0, 90, 90)).place((-0.2, 0.0, 0.07)))
        for p in parts:
            p.transform(template_rotation(*rot))
        prop.node(f"Plank{i + 1}", parts, loc=G(0, 0.45, 0), smooth_angle=35)
    prop.preview_pose = lambda: _spread(prop)
    return prop


def _spread(prop):
    """Preview only: the pieces where the burst clip lets them land."""
    ends = [(0.8, 0.06, 0.1), (-0.7, 0.06, 0.4), (0.2, 0.06, -0.9), (-0.4, 0.06, -0.6),
            (0.6, 0.06, 0.7), (-0.9, 0.06, -0.1)]
    for obj in prop.objects:
        if obj.name.startswith("Plank"):
            obj.location = G(*ends[int(obj.name[5:]) - 1])


if __name__ == "__main__":
    run("crates", [("crate", build_crate), ("crate_broken", build_crate_broken)])
