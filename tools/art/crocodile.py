"""The crocodile: long ridged body, big toothed jaw on its own bone, sprawling legs,
and its clips (two idles, swim, the low bite).

blender -b --factory-startup --python tools/art/crocodile.py -- <out folder>
"""
import os
import sys

import bmesh
from mathutils import Vector

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))

import common  # noqa: E402
import creature as cr  # noqa: E402
from creature import add, add_root, keys, wave  # noqa: E402

BUDGET = (1000, 4000)
BODY_Z = 0.05
TAIL = [(-0.72, 0.2, 0.13), (-1.12, 0.16, 0.11), (-1.52, 0.12, 0.09), (-1.94, 0.08, 0.07),
        (-2.4, 0.03, 0.04)]  # (y, half width, half height) along the tail


def skeleton():
    z = BODY_Z
    bones = [
        ("Root", None, (0, 0, 0), (0, 0, 0.2)),
        ("Body", "Root", (0, 0, z), (0, 0.4, z)),
        ("Chest", "Body", (0, 0.4, z), (0, 0.62, z + 0.01)),
        ("Hips", "Body", (0, 0, z), (0, -0.6, z)),
        ("Neck", "Chest", (0, 0.62, z + 0.01), (0, 0.82, z + 0.03)),
        ("Head", "Neck", (0, 0.82, z + 0.03), (0, 1.72, z + 0.01)),
        ("Jaw", "Head", (0, 0.84, z - 0.02), (0, 1.66, z - 0.06)),
    ]
    for side, s in (("L", -1), ("R", 1)):
        for end, y, parent, toe in (("F", 0.5, "Chest", 0.12), ("B", -0.5, "Hips", 0.1)):
            shoulder = (0.26 * s, y, z - 0.02)
            elbow = (0.44 * s, y + 0.02, z - 0.07)
            wrist = (0.47 * s, y + 0.05, z - 0.17)
            tip = (0.5 * s, y + 0.05 + toe, z - 0.19)
            bones += [(f"Leg{end}{side}", parent, shoulder, elbow),
                      (f"Shin{end}{side}", f"Leg{end}{side}", elbow, wrist),
                      (f"Paw{end}{side}", f"Shin{end}{side}", wrist, tip)]
    parent = "Hips"
    names = ["Tail1", "Tail2", "Tail3", "TailTip"]
    for i, name in enumerate(names):
        bones.append((name, parent, (0, TAIL[i][0], z), (0, TAIL[i + 1][0], z - 0.01 * (i + 1))))
        parent = name
    return bones


def blobs():
    z = BODY_Z
    e, b = cr.ellipsoid, cr.ball
    out = [
        e("Chest", (0, 0.36, z), (0.29, 0.4, 0.145), "hide"),
        e("Body", (0, 0.0, z), (0.31, 0.42, 0.15), "hide"),
        e("Hips", (0, -0.42, z), (0.26, 0.36, 0.14), "hide"),
        e("Neck", (0, 0.7, z + 0.02), (0.21, 0.2, 0.12), "hide"),
        e("Head", (0, 0.92, z + 0.06), (0.19, 0.17, 0.1), "head"),
        e("Head", (0, 1.16, z + 0.025), (0.16, 0.26, 0.065), "head"),
        e("Head", (0, 1.45, z + 0.01), (0.12, 0.22, 0.055), "head"),
        e("Head", (0, 1.64, z + 0.01), (0.095, 0.08, 0.05), "head"),
    ]
    for s in (-1, 1):
        out.append(b("Head", (0.12 * s, 0.9, z + 0.15), 0.055, "head"))        # eye bumps
        out.append(b("Head", (0.035 * s, 1.67, z + 0.05), 0.022, "nostril"))
    # ridged back: two rows of scutes on the body joining into one crest along the tail
    for i in range(9):
        y = 0.55 - i * 0.15
        bone = "Chest" if y > 0.4 else "Body" if y > -0.25 else "Hips"
        for s in (-1, 1):
            out.append(e(bone, (0.1 * s, y, z + 0.15), (0.03, 0.05, 0.04), "scute"))
        out.append(e(bone, (0.2 * (1 if i % 2 else -1), y - 0.07, z + 0.11), (0.025, 0.04, 0.03),
                     "scute"))
    names = ["Tail1", "Tail2", "Tail3", "TailTip"]
    for i in range(len(TAIL) - 1):
        (y0, w0, h0), (y1, w1, h1) = TAIL[i], TAIL[i + 1]
        for k in range(3):
            t = (k + 0.5) / 3
            y, w, h = y0 + (y1 - y0) * t, w0 + (w1 - w0) * t, h0 + (h1 - h0) * t
            out.append(e(names[i], (0, y, z - 0.005 * (i + 1)), (max(w, 0.035), 0.2, h), "hide"))
            out.append(e(names[i], (0, y, z + h * 0.95), (0.02, 0.05, 0.035 + 0.25 * h), "scute",
                         weight=0.3))
    # legs sprawl sideways from the flanks
    for side, s in (("L", -1), ("R", 1)):
        for end, y, toe in (("F", 0.5, 0.12), ("B", -0.5, 0.1)):
            sh = (0.24 * s, y, z - 0.02)
            el = (0.44 * s, y + 0.02, z - 0.07)
            wr = (0.47 * s, y + 0.05, z - 0.17)
            out += cr.limb(f"Leg{end}{side}", sh, el, 0.075, 0.06, "hide", count=2)
            out += cr.limb(f"Shin{end}{side}", el, wr, 0.055, 0.045, "hide", count=2)
            out.append(e(f"Paw{end}{side}", (0.49 * s, y + 0.05 + toe * 0.6, z - 0.18),
                         (0.06, 0.08, 0.025), "hide"))
    # the lower jaw is its own surface so the mouth can open
    out += [
        e("Jaw", (0, 0.96, z - 0.045), (0.15, 0.18, 0.05), "jaw", group="jaw"),
        e("Jaw", (0, 1.24, z - 0.05), (0.12, 0.3, 0.038), "jaw", group="jaw"),
        e("Jaw", (0, 1.55, z - 0.055), (0.08, 0.12, 0.033), "jaw", group="jaw"),
    ]
    return out


def teeth(body):
    """Rows of small white cones: upper ones on the head point down, lower ones point up."""
    from creature import _object_from_bmesh
    parts = []
    for bone, z, down, half in (("Head", BODY_Z - 0.005, True, lambda y: 0.135 - 0.055 * (y - 1.0)),
                                ("Jaw", BODY_Z - 0.03, False, lambda y: 0.1 - 0.045 * (y - 1.0))):
        bm = bmesh.new()
        for i in range(9):
            y = 1.0 + i * 0.075
            for s in (-1, 1):
                geom = bmesh.ops.create_cone(bm, cap_ends=True, segments=4, radius1=0.014,
                                             radius2=0.0, depth=0.04)
                verts = geom["verts"]
                if down:
                    bmesh.ops.scale(bm, vec=Vector((1, 1, -1)), verts=verts)
                off = Vector((s * max(half(y), 0.05), y, z + (-0.02 if down else 0.02)))
                bmesh.ops.translate(bm, vec=off, verts=verts)
        bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
        parts.append(cr.Part(bone, _object_from_bmesh(bm, "Teeth"), "tooth",
                             shade=lambda c, n: 0.7))
    for s in (-1, 1):
        co, normal = cr.surface_point(body, (0.12 * s, 0.9, BODY_Z + 0.08),
                                      (0.16 * s, 0.95, BODY_Z + 0.22), sink=0.02)
        out = normal.copy()
        parts.append(cr.Part("Head", cr.uv_sphere(co, 0.035, 10, 6), "eye",
                             shade=lambda c, n, out=out: 0.5 + 0.5 * max(-1.0, min(1.0, (
                                 n.dot(out) - 0.6) / 0.3))))
        parts.append(cr.Part("Head", cr.uv_sphere(co + normal * 0.025 + Vector((0, 0.01, 0.008)),
                                                  0.009, 6, 4), "shine", shade=lambda c, n: 0.9))
    return parts


def region(centre, normal, swatch, bone):
    if swatch == "hide" and normal.z < -0.3:
        return "belly"
    if swatch == "jaw" and normal.z > 0.55:
        return "mouth"
    return swatch


# ------------------------------------------------------------------ clips

LEGS = ("FL", "FR", "BL", "BR")
TAIL_BONES = ("Tail1", "Tail2", "Tail3", "TailTip")


def idle_rest(t, period):
    p = {}
    for i, name in enumerate(TAIL_BONES):
        add(p, name, yaw=(5.0 + 3.0 * i) * wave(t, period, -0.12 * i))
    add(p, "Head", pitch=2.5 * wave(t, period, 0.25))
    add(p, "Chest", pitch=0.8 * wave(t, period / 2))
    add_root(p, z=0.008 * wave(t, period / 2))
    return p


def idle_jaw(t):
    p = idle_rest(t, 3.0)
    o = keys(t, [(0.0, 0.0), (1.0, 1.0), (2.0, 1.0), (3.0, 0.0)])
    add(p, "Head", pitch=8.0 * o)
    add(p, "Jaw", pitch=-24.0 * o)
    return p


def swim(t, period=1.2):
    p = {}
    bones = ("Neck", "Chest", "Body", "Hips") + TAIL_BONES
    amps = (3.0, 3.0, 4.0, 6.0, 12.0, 16.0, 20.0, 24.0)
    for i, (name, a) in enumerate(zip(bones, amps)):
        add(p, name, yaw=a * wave(t, period, -0.1 * i))
    add(p, "Head", yaw=-4.0 * wave(t, period, 0.1))
    for leg in LEGS:
        s = 1.0 if leg[1] == "L" else -1.0
        back = 80.0 if leg[0] == "F" else 95.0
        add(p, "Leg" + leg, yaw=s * back, pitch=10.0)
        add(p, "Shin" + leg, yaw=s * 20.0)
        add(p, "Paw" + leg, pitch=-10.0)
    add_root(p, z=0.01 * wave(t, period / 2))
    return p


def bite_low(t):
    p = {}
    lunge = keys(t, [(0.0, 0.0), (0.3, 0.6), (0.4, 1.0), (0.55, 1.0), (1.0, 0.0)])
    add_root(p, y=0.35 * lunge)
    add(p, "Head", pitch=keys(t, [(0.0, 0.0), (0.3, 18.0), (0.5, -6.0), (1.0, 0.0)]))
    add(p, "Neck", pitch=keys(t, [(0.0, 0.0), (0.3, 6.0), (0.5, -3.0), (1.0, 0.0)]))
    add(p, "Jaw", pitch=keys(t, [(0.0, 0.0), (0.28, -45.0), (0.35, 0.0), (0.55, 0.0), (1.0, -6.0)]))
    add(p, "Chest", pitch=keys(t, [(0.0, 0.0), (0.3, 5.0), (0.5, -2.0), (1.0, 0.0)]))
    for i, name in enumerate(TAIL_BONES):
        add(p, name, yaw=keys(t, [(0.0, 0.0), (0.3, 16.0 + 4 * i), (0.6, -12.0 - 4 * i),
                                  (1.0, 0.0)]))
    for leg in ("FL", "FR"):
        add(p, "Leg" + leg, pitch=keys(t, [(0.0, 0.0), (0.3, 25.0), (0.6, 10.0), (1.0, 0.0)]))
    return p


CLIPS = {
    "idle1": (4.0, True, lambda t: idle_rest(t, 4.0)),
    "idle2": (3.0, True, idle_jaw),
    "swim": (1.2, True, swim),
    "biteLow": (1.0, False, bite_low),
}

PALETTE = {
    "hide": ("#24381c", "#3e5a2c", "#587a3c"),
    "head": ("#283c1e", "#425e2e", "#5c7e40"),
    "scute": ("#18240f", "#263818", "#384e24"),
    "belly": ("#8c8a52", "#b4b070", "#ccc890"),
    "jaw": ("#8c8a52", "#b0ac6e", "#c8c48c"),
    "mouth": ("#a05a50", "#c8786c", "#e09890"),
    "nostril": ("#101410", "#1c221a", "#2a3226"),
    "tooth": ("#d8d4c0", "#f2eee0", "#ffffff"),
    "eye": ("#6a5006", "#e0b420", "#0a0804"),
    "shine": ("#ffffff", "#ffffff", "#ffffff"),
}


def design():
    return cr.CreatureDesign("crocodile", skeleton(), blobs(), teeth, PALETTE, CLIPS, BUDGET,
                           resolution=0.024, region=region, attachments=("Jaw",))


def main():
    args = common.script_args()
    out = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "..", "content",
                                           "models", "crocodile")
    doc, tris = cr.build(design(), os.path.join(out, "crocodile.glb"))
    print(f"crocodile: {tris} triangles, {len(doc['skins'][0]['joints'])} joints, "
          f"{len(doc['animations'])} clips")


main()
