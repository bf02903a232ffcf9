"""Story props: the cottage (home), the sailing boat, the finish flag and the signpost.

The finish flag has the nodes "Ring", "Pole" and "Flag" (pivot at the top of the pole, where
the wave clip turns it) with the "Cloth" below Flag. The cottage's door faces the side today's
template has it on (+Z), the boat's bow points forward (-Z).

blender -b --factory-startup --python tools/art/props_story.py -- content/models/story [--preview DIR]
"""
import math
import os
import sys

import bmesh
from mathutils import Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lib.props_kit import (G, PaintedAtlas, Part, Prop, blob, box, height_shade,  # noqa: E402
                           lathe, run, top_shade, tube)

TILES = [
    ("plaster", "flat", {"colour": "#eadbb8", "vary": 0.08}),
    ("timber", "wood", {"light": "#7a4a26", "dark": "#4e2d14", "stripes": 3}),
    ("roof", "shingles", {"light": "#b8432c", "dark": "#5c1d12", "rows": 6, "cols": 5}),
    ("stone", "stones", {"light": "#9d958a", "dark": "#5a544d"}),
    ("door", "door", {"light": "#8c5530", "dark": "#5a3318"}),
    ("window", "window", {"glass": "#8fc4e6", "frame": "#f2ead8"}),
    ("hull", "boards", {"light": "#a86b3a", "dark": "#6e4222", "rows": 5}),
    ("floor", "boards", {"light": "#7a4c28", "dark": "#4a2c14", "rows": 4}),
    ("sail", "flat", {"colour": "#f5efdc", "vary": 0.05}),
    ("sign", "sign", {"light": "#dcb07a", "dark": "#a87a48", "paint": "#f6f1e4"}),
    ("post", "bark", {"light": "#8a6040", "dark": "#5a3a22"}),
    ("white", "metal", {"light": "#f4f4f0", "dark": "#d0d0cc"}),
    ("gold", "metal", {"light": "#ffd84a", "dark": "#c8961a"}),
    ("chequer", "chequer", {"light": "#ffd21a", "dark": "#f2a20c", "n": 16, "ny": 2}),
    ("stripe", "chequer", {"light": "#ffcc10", "dark": "#f09a10", "n": 8}),
    ("trim", "flat", {"colour": "#2f6a4a", "vary": 0.05}),
]


def atlas():
    return PaintedAtlas("story_atlas", 512, 4, TILES, seed=67)


def prism(points, depth, axis='y'):
    """A flat polygon [(a, z)] extruded `depth` along Y (gable walls) or X."""
    bm = bmesh.new()
    if axis == 'y':
        front = [bm.verts.new((a, -depth / 2, z)) for a, z in points]
        back = [bm.verts.new((a, depth / 2, z)) for a, z in points]
    else:
        front = [bm.verts.new((-depth / 2, a, z)) for a, z in points]
        back = [bm.verts.new((depth / 2, a, z)) for a, z in points]
    bm.faces.new(front)
    bm.faces.new(list(reversed(back)))
    n = len(points)
    for i in range(n):
        j = (i + 1) % n
        bm.faces.new((front[i], front[j], back[j], back[i]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bm.normal_update()
    return bm


# ---- cottage ---------------------------------------------------------------------------------

def build_home():
    prop = Prop("home", atlas())
    W, D, H = 3.0, 3.0, 2.1
    wall_shade = height_shade(0.0, 2.2, 0.78, 1.0)
    parts = [Part(box((3.16, 3.16, 0.28), bevel=0.04), "stone").place((0, 0, 0.1)),
             Part(box((W, D, H - 0.15), bevel=0.02), "plaster", shade=wall_shade).place((0, 0, 0.15 + (H - 0.15) / 2))]
    # Timber frame: corner posts and a beam under the eaves.
    for sx in (-1, 1):
        for sy in (-1, 1):
            parts.append(Part(box((0.16, 0.16, H - 0.1), bevel=0.02), "timber")
                         .place((sx * (W / 2 - 0.05), sy * (D / 2 - 0.05), 0.2 + (H - 0.2) / 2)))
    for sy in (-1, 1):
        parts.append(Part(box((W + 0.06, 0.14, 0.16)), "timber").place((0, sy * (D / 2 - 0.03), H - 0.05)))
    for sx in (-1, 1):
        parts.append(Part(box((0.14, D + 0.06, 0.16)), "timber").place((sx * (W / 2 - 0.03), 0, H - 0.05)))
    # Gable roof: the ridge runs left-right, the slopes fall to the front and the back.
    ridge = 3.5
    over = 0.3
    run_y = D / 2 + over
    drop = (ridge - H) * run_y / (D / 2)
    slope = math.atan2(ridge - H, D / 2)
    length = math.hypot(run_y, drop)
    for sy in (-1, 1):
        slab = Part(box((W + 0.5, length, 0.12), bevel=0.03), "roof", uv='box',
                    shade=lambda co, n: 0.8 + 0.25 * max(n.z, 0.0))
        slab.place(rot=(-sy * math.degrees(slope), 0, 0))
        parts.append(slab.place((0, sy * run_y / 2, ridge - drop / 2 + 0.06)))
    parts.append(Part(box((W + 0.56, 0.2, 0.14), bevel=0.04), "timber").place((0, 0, ridge + 0.1)))
    for sx in (-1, 1):  # gable walls
        gable = Part(prism([(-D / 2, H), (D / 2, H), (0, ridge - 0.02)], 0.1, axis='x'), "plaster",
                     uv='yz', shade=wall_shade)
        parts.append(gable.place((sx * (W / 2 - 0.04), 0, 0)))
        parts.append(Part(box((0.06, 0.1, 0.9)), "timber").place((sx * (W / 2 + 0.02), 0, H + 0.5)))
    # Chimney (today's place) with a cap.
    cx, cy = G(0.8, 0, -0.6).x, G(0.8, 0, -0.6).y
    parts.append(Part(box((0.4, 0.4, 1.5), bevel=0.02), "stone").place((cx, cy, 3.05)))
    parts.append(Part(box((0.5, 0.5, 0.1), bevel=0.02), "stone").place((cx, cy, 3.82)))
    # Door on the +Z side (Blender -Y), with a frame, a step and a knob.
    front = -D / 2
    parts.append(Part(box((0.8, 0.05, 1.5), bevel=0.01), "door", uv='xz').place((0, front - 0.015, 0.15 + 0.75)))
    parts.append(Part(box((1.0, 0.08, 0.1), bevel=0.02), "timber").place((0, front - 0.02, 1.7)))
    for sx in (-1, 1):
        parts.append(Part(box((0.1, 0.08, 1.55), bevel=0.02), "timber").place((sx * 0.45, front - 0.02, 0.95)))
    parts.append(Part(box((1.1, 0.4, 0.12), bevel=0.03), "stone").place((0, front - 0.25, 0.06)))
    parts.append(Part(blob(0.035, 1, 0.0, 1), "gold").place((0.28, front - 0.06, 0.9)))
    # Windows at both sides (today's places) and one beside the door, with shutters and sills.
    def window(pos, yaw):
        ws = []
        ws.append(Part(box((0.6, 0.04, 0.5)), "window", uv='xz').place((0, -0.02, 0)))
        ws.append(Part(box((0.72, 0.08, 0.08), bevel=0.015), "timber").place((0, -0.03, -0.3)))
        ws.append(Part(box((0.72, 0.06, 0.06), bevel=0.015), "timber").place((0, -0.03, 0.28)))
        for sx in (-1, 1):
            ws.append(Part(box((0.3, 0.04, 0.56), bevel=0.01), "trim", uv='xz').place((sx * 0.48, -0.04, 0)))
        for w in ws:
            w.place(rot=(0, 0, yaw)).place(pos)
        return ws
    parts += window(G(-1.5, 1.3, 0), -90)
    parts += window(G(1.5, 1.3, 0), 90)
    parts += window(Vector((0.95, front, 1.3)), 0)
    prop.node("Home", parts, smooth_angle=35)
    prop.preview_view = {"azimuth": 200, "elevation": 22}
    return prop


# ---- boat ------------------------------------------------------------------------------------

def hull_section(y):
    """Half width, sheer (top) and keel (bottom) heights of the hull at y (Blender, +Y bow)."""
    stern, mid, bow = -1.5, 0.5, 2.3
    if y <= mid:
        w = 0.65 - 0.08 * ((mid - y) / (mid - stern)) ** 2
    else:
        w = 0.65 * math.sqrt(max(1.0 - ((y - mid) / (bow - mid)) ** 2, 0.0)) + 0.015
    t = max(0.0, (y - mid) / (bow - mid))
    sheer = 0.42 + 0.2 * t * t + 0.05 * ((mid - y) / (mid - stern)) ** 2 * (y < mid)
    keel = -0.1 + 0.42 * t ** 2.2 + 0.06 * max(0.0, (-0.6 - y) / 0.9)
    return w, sheer, keel


def hull():
    """Lofted hull: an outer skin, an inner skin a plank's thickness inside, the gunwale
    joining them, the transom at the stern and the stem at the bow."""
    bm = bmesh.new()
    ys = [-1.5, -1.1, -0.6, 0.0, 0.5, 0.95, 1.4, 1.8, 2.1, 2.3]
    K = 8
    outer, inner = [], []
    for y in ys:
        w, sheer, keel = hull_section(y)
        ro, ri = [], []
        for k in range(K + 1):
            th = -math.pi / 2 + math.pi * k / K
            x = math.sin(th)
            c = (1 - math.cos(th)) ** 0.7
            ro.append(bm.verts.new((w * x, y, keel + (sheer - keel) * c)))
            wi = max(w - 0.05, 0.005)
            floor = keel + 0.12
            ri.append(bm.verts.new((wi * x, y, floor + (sheer - floor) * c)))
        outer.append(ro)
        inner.append(ri)
    for i in range(len(ys) - 1):
        for k in range(K):
            bm.faces.new((outer[i][k], outer[i][k + 1], outer[i + 1][k + 1], outer[i + 1][k]))
            bm.faces.new((inner[i][k], inner[i + 1][k], inner[i + 1][k + 1], inner[i][k + 1]))
        for k in (0, K):  # gunwale strips
            bm.faces.new((outer[i][k], outer[i + 1][k], inner[i + 1][k], inner[i][k]))
    for idx in (0, len(ys) - 1):  # transom and stem close the band between the skins
        for k in range(K):
            bm.faces.new((outer[idx][k], inner[idx][k], inner[idx][k + 1], outer[idx][k + 1]))
        if idx == len(ys) - 1:  # the bow is nearly a point: close the inside too
            bm.faces.new(list(reversed(inner[idx])))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bm.normal_update()
    return bm


def build_boat():
    prop = Prop("boat", atlas())

    def floor_of(centre, normal):
        return "floor" if normal.z > 0.55 and centre.z < 0.3 else None
    parts = [Part(hull(), "hull", uv='yz', tile_of=floor_of, shade=top_shade(-0.1, 0.6, 0.62, 1.0, 1.05))]
    parts.append(Part(box((1.2, 0.35, 0.06), bevel=0.015), "floor", uv='box').place(G(0, 0.42, 0.4)))
    parts.append(Part(box((1.14, 0.3, 0.06), bevel=0.015), "floor", uv='box').place(G(0, 0.3, -0.9)))
    mast = G(0, 0, -0.3)
    parts.append(Part(lathe([(0, 2.82), (0.04, 2.8), (0.06, 0.3), (0.07, 0.1), (0, 0.1)], 8), "timber",
                      uv='cyl').place((mast.x, mast.y, 0)))
    parts.append(Part(blob(0.06, 1, 0, 1), "gold").place((mast.x, mast.y, 2.84)))
    boom_y0, boom_y1 = mast.y - 0.05, mast.y - 1.05
    parts.append(Part(tube([(0, boom_y0, 0.72), (0, boom_y1, 0.72)], 0.035, 6), "timber"))
    # Sail: from the mast back to the end of the boom, gently filled by the wind.
    bm = bmesh.new()
    rows, cols = 5, 4
    grid = []
    for r in range(rows + 1):
        z = 0.78 + 1.85 * r / rows
        reach = 1.0 - 0.62 * (r / rows) ** 1.3  # narrower towards the head
        row = []
        for c in range(cols + 1):
            f = c / cols
            y = mast.y - 0.06 - reach * f
            belly = 0.12 * math.sin(math.pi * f) * math.sin(math.pi * (0.15 + 0.85 * r / rows))
            row.append((belly, y, z))
        grid.append(row)
    for side in (1, -1):
        vs = [[bm.verts.new((x + side * 0.01, y, z)) for x, y, z in row] for row in grid]
        for r in range(rows):
            for c in range(cols):
                quad = (vs[r][c], vs[r][c + 1], vs[r + 1][c + 1], vs[r + 1][c])
                bm.faces.new(tuple(reversed(quad)) if side > 0 else quad)  # each sheet faces out
    bm.normal_update()
    parts.append(Part(bm, "sail", uv='yz', shade=lambda co, n: 0.86 + 0.14 * abs(n.x)))
    prop.node("Boat", parts, smooth_angle=40)
    return prop


# ---- finish flag -----------------------------------------------------------------------------

def build_finish_flag():
    prop = Prop("finish_flag", atlas())
    ring_at = G(0, 0.04, 0)
    prop.node("Ring", [Part(_ring(1.3, 1.6, 0.06, 32), "chequer", uv='polar')], loc=ring_at, smooth_angle=30)
    pole = lathe([(0, 1.32), (0.04, 1.3), (0.05, -1.2), (0.07, -1.25), (0.07, -1.3), (0, -1.3)], 8)
    knob = blob(0.075, 2, 0.0, 1)
    bmesh.ops.translate(knob, vec=(0, 0, 1.38), verts=knob.verts)
    prop.node("Pole", [Part(pole, "white", uv='cyl'), Part(knob, "gold")], loc=G(0, 1.3, 0),
              smooth_angle=50)
    flag = prop.empty("Flag", loc=G(0, 2.35, 0))
    prop.node("Cloth", [Part(_cloth(0.7, 0.45), "stripe", uv='xz', shade=lambda co, n: 0.9 + 0.1 * abs(n.y))],
              loc=G(0.35, 0, 0), parent=flag, smooth_angle=70)
    return prop


def _ring(r0, r1, height, segments):
    """A flat annulus standing `height` tall, centred on its node."""
    bm = bmesh.new()
    h = height / 2
    loops = [[bm.verts.new((r * math.cos(2 * math.pi * i / segments), r * math.sin(2 * math.pi * i / segments), z))
              for i in range(segments)] for r, z in [(r0, h), (r1, h), (r1, -h), (r0, -h)]]
    for a, b in zip(loops, loops[1:] + loops[:1]):
        for i in range(segments):
            j = (i + 1) % segments
            bm.faces.new((a[i], a[j], b[j], b[i]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bm.normal_update()
    return bm


def _cloth(width, height, cols=7, rows=3, thick=0.015):
    """A waving flag centred on its node, its edge at x = -width/2 on the pole."""
    bm = bmesh.new()
    sheets = []
    for side in (1, -1):
        grid = []
        for r in range(rows + 1):
            z = -height / 2 + height * r / rows
            row = []
            for c in range(cols + 1):
                f = c / cols
                x = -width / 2 + width * f
                y = 0.07 * f * math.sin(f * 2.6 * math.pi + 0.6) + side * thick / 2
                row.append(bm.verts.new((x, y, z - 0.04 * f * f)))
            grid.append(row)
        for r in range(rows):
            for c in range(cols):
                quad = (grid[r][c], grid[r][c + 1], grid[r + 1][c + 1], grid[r + 1][c])
                bm.faces.new(quad if side < 0 else tuple(reversed(quad)))
        sheets.append(grid)
    a, b = sheets
    for r in range(rows):  # close the edges so the cloth shows from both sides
        for c in (0, cols):
            bm.faces.new((a[r][c], a[r + 1][c], b[r + 1][c], b[r][c]))
    for r in (0, rows):
        for c in range(cols):
            bm.faces.new((a[r][c], a[r][c + 1], b[r][c + 1], b[r][c]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bm.normal_update()
    return bm


# ---- signpost --------------------------------------------------------------------------------

def build_signpost():
    prop = Prop("signpost", atlas())
    post = lathe([(0, 1.32), (0.045, 1.26), (0.06, 1.2), (0.065, 0.0), (0, -0.05)], 7, wobble=0.06, seed=2)
    parts = [Part(post, "post", uv='cyl', shade=height_shade(0, 1.3, 0.7, 1.0))]
    # The board: a plank with a pointed end towards +X, today's board and arrow in one.
    outline = [(-0.3, -0.11), (0.3, -0.11), (0.44, 0.0), (0.3, 0.11), (-0.3, 0.11)]
    bm = bmesh.new()
    front = [bm.verts.new((x, -0.025, z)) for x, z in outline]
    back = [bm.verts.new((x, 0.025, z)) for x, z in outline]
    bm.faces.new(front)
    bm.faces.new(list(reversed(back)))
    for i in range(len(outline)):
        j = (i + 1) % len(outline)
        bm.faces.new((front[i], front[j], back[j], back[i]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bmesh.ops.bevel(bm, geom=list(bm.edges), offset=0.008, segments=1, affect='EDGES', clamp_overlap=True)
    bm.normal_update()
    parts.append(Part(bm, "sign", uv='xz').place((0, 0.07, 1.1)))
    for x in (-0.04, 0.04):  # nails holding the board to the post
        parts.append(Part(blob(0.012, 1, 0, 1), "white").place((x, 0.1, 1.1)))
    # A few stones round the foot of the post.
    for i, (x, y, r) in enumerate([(0.1, 0.05, 0.07), (-0.09, 0.06, 0.06), (0.02, -0.1, 0.065), (-0.06, -0.06, 0.05)]):
        parts.append(Part(blob(r, 1, 0.25, 2.0, seed=i + 4, squash=(1, 1, 0.6)), "stone", smooth=False).place((x, y, 0.01)))
    prop.node("Signpost", parts, smooth_angle=40)
    return prop


if __name__ == "__main__":
    run("story", [("home", build_home), ("boat", build_boat), ("finish_flag", build_finish_flag),
                  ("signpost", build_signpost)])
