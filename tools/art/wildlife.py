"""The hunted wildlife (deer, rabbit, goat): skinned, textured, with the wildlife clips.

blender -b --factory-startup --python tools/art/wildlife.py -- <out folder> [deer|rabbit|goat ...]
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))

import common  # noqa: E402
import creature as cr  # noqa: E402
import creature_motion as motion  # noqa: E402
import creature_quadruped as quad  # noqa: E402

BUDGET = (1000, 4000)
SHINE = ("#ffffff", "#ffffff", "#ffffff")


def _side(p, s):
    return (abs(p[0]) * s, p[1], p[2])


def leaf_ears(m, width, depth, swatch):
    def make(body):
        base, tip = m["ear"]
        return [cr.Part("Ear" + side, quad.pointed_ear(_side(base, s), _side(tip, s), width, depth),
                        swatch) for side, s in (("L", -1), ("R", 1))]
    return make


def branches(points, edges, radii, bone, swatch):
    """A left-side branching part (antler, horn) and its mirror, bound to one bone."""
    def make(body):
        out = []
        for s in (-1, 1):
            pts = [_side(p, s) for p in points]
            out.append(cr.Part(bone, cr.skin_branch(pts, edges, radii), swatch,
                               shade=lambda c, n: 0.45 + 0.4 * n.z))
        return out
    return make


def combine(*makers):
    return lambda body: [p for mk in makers for p in mk(body)]


def coat_region(belly, extra=None):
    def region(centre, normal, swatch, bone):
        if extra:
            swatch = extra(centre, normal, swatch, bone)
        if bone in ("Body", "Chest", "Hips") and normal.z < -0.5:
            return belly
        return swatch
    return region


# ------------------------------------------------------------------ deer

DEER = dict(
    body_z=1.02, body_len=1.0, body_w=0.17, body_h=0.19, girth=(1.08, 0.92, 1.0),
    leg_x=0.11,
    front_leg=((0.36, 0.95), (0.35, 0.52), (0.37, 0.09), (0.44, 0.02)),
    hind_leg=((-0.37, 1.0), (-0.3, 0.62), (-0.43, 0.22), (-0.38, 0.02)),
    leg_r=(0.06, 0.034, 0.04), thigh_r=(0.08, 0.15, 0.18),
    neck_base=(0, 0.32, 1.1), neck_r=0.08,
    head=(0, 0.54, 1.44), head_r=(0.09, 0.11, 0.095), snout_tip=(0, 0.84, 1.38),
    muzzle=(0, 0.69, 1.395), muzzle_r=(0.06, 0.1, 0.06),
    nose=(0, 0.785, 1.405), nose_r=0.028,
    eye=(0.07, 0.6, 1.47), eye_r=0.022,
    ear=((-0.07, 0.5, 1.52), (-0.2, 0.47, 1.61)), ear_kind="pointed",
    tail=[((0, -0.48, 1.12), 0.04), ((0, -0.55, 1.07), 0.045), ((0, -0.58, 1.0), 0.03)],
)


def deer():
    m = DEER
    palette = {
        "coat": ("#80502a", "#a86e3e", "#c48a52"),
        "head": ("#86542c", "#ad7442", "#c89058"),
        "muzzle": ("#c8b8a0", "#ece2d0", "#faf4ea"),
        "belly": ("#d6c8b0", "#efe6d6", "#fbf6ee"),
        "spot": ("#e6dccb", "#f6efe4", "#ffffff"),
        "leg": ("#6e4424", "#925e34", "#aa7446"),
        "paw": ("#1e1410", "#2e2018", "#42302a"),
        "nose": ("#100a08", "#201612", "#36281f"),
        "ear": ("#7a4c28", "#9e683a", "#b8824e"),
        "tail": ("#d8ccb8", "#f2eadc", "#ffffff"),
        "antler": ("#5a4026", "#8a6a44", "#c0a47a"),
        "eye": ("#2a1606", "#4a2a10", "#040302"),
        "shine": SHINE,
    }
    sw = {k: k for k in ("coat", "head", "muzzle", "nose", "leg", "paw", "ear", "tail")}
    blobs = quad.body_blobs(m, sw)
    gen = common.rng(7)
    spots = [(gen.uniform(-0.34, 0.16), 1.02 + gen.uniform(0.07, 0.15)) for _ in range(7)]

    def dapples(body):
        """Small pale spots set onto both flanks."""
        out = []
        for s in (-1, 1):
            for y, z in spots:
                co, normal = cr.surface_point(body, (0, y, z), (0.4 * s, y, z), sink=0.004)
                bone = "Hips" if y < -0.12 else "Chest" if y > 0.12 else "Body"
                out.append(cr.Part(bone, cr.uv_sphere(co, 0.026, 8, 4, scale=(0.3, 1.0, 0.85)),
                                   "spot", shade=lambda c, n: 0.6))
        return out
    antler_pts = [(-0.05, 0.5, 1.52), (-0.11, 0.47, 1.66), (-0.19, 0.44, 1.8), (-0.23, 0.47, 1.93),
                  (-0.12, 0.58, 1.76), (-0.25, 0.52, 1.86), (-0.16, 0.53, 1.94)]
    antler_edges = [(0, 1), (1, 2), (2, 3), (1, 4), (2, 5), (2, 6)]
    antler_r = [0.024, 0.02, 0.016, 0.008, 0.008, 0.008, 0.008]
    parts = quad.eye_parts(m, "eye", "shine", combine(
        leaf_ears(m, 0.05, 0.018, "ear"), dapples,
        branches(antler_pts, antler_edges, antler_r, "Head", "antler")))
    g = motion.Gait(tail=2, lie_height=m["body_w"], neck_graze=-78.0, swing=0.75)
    return cr.CreatureDesign("deer", quad.skeleton(m), blobs, parts, palette,
                           motion.wildlife_clips(g), BUDGET, resolution=0.016,
                           region=coat_region("belly"))


# ------------------------------------------------------------------ rabbit

RABBIT = dict(
    body_z=0.25, body_len=0.46, body_w=0.16, body_h=0.155, girth=(0.9, 1.0, 1.14),
    leg_x=0.075,
    front_leg=((0.12, 0.2), (0.13, 0.11), (0.14, 0.04), (0.19, 0.02)),
    hind_leg=((-0.12, 0.24), (-0.06, 0.14), (-0.15, 0.05), (-0.03, 0.02)),
    leg_r=(0.042, 0.03, 0.034), thigh_r=(0.065, 0.09, 0.1),
    neck_base=(0, 0.12, 0.3), neck_r=0.07,
    head=(0, 0.2, 0.39), head_r=(0.095, 0.105, 0.09), snout_tip=(0, 0.33, 0.37),
    muzzle=(0, 0.275, 0.365), muzzle_r=(0.06, 0.05, 0.045),
    nose=(0, 0.322, 0.378), nose_r=0.017,
    eye=(0.07, 0.25, 0.42), eye_r=0.021,
    ear=((-0.04, 0.18, 0.46), (-0.06, 0.14, 0.7)), ear_r=(0.036, 0.017, 0.12),
    tail=[((0, -0.22, 0.3), 0.05), ((0, -0.27, 0.31), 0.055)],
)


def rabbit():
    m = RABBIT
    palette = {
        "coat": ("#7e6a56", "#a48c74", "#c2ab92"),
        "head": ("#846e58", "#aa9078", "#c6ae96"),
        "muzzle": ("#d8d2c8", "#f2eee6", "#fffcf6"),
        "belly": ("#dcd6cc", "#f4f0e8", "#fffcf8"),
        "leg": ("#7a6652", "#9e8670", "#bca48c"),
        "paw": ("#d0c8bc", "#ece6dc", "#fcf8f2"),
        "nose": ("#b86a6e", "#e0949a", "#f4b8bc"),
        "ear": ("#7e6a56", "#a48c74", "#c2ab92"),
        "inner": ("#d8908e", "#f0b4b0", "#fcd4d0"),
        "tail": ("#e0dcd4", "#f8f6f0", "#ffffff"),
        "eye": ("#1a0e08", "#2e1a0e", "#040302"),
        "shine": SHINE,
    }
    sw = {k: k for k in ("coat", "head", "muzzle", "nose", "leg", "paw", "ear", "tail")}
    blobs = quad.body_blobs(m, sw)

    def inner_ear(centre, normal, swatch, bone):
        if bone.startswith("Ear") and normal.y > 0.45:
            return "inner"
        return swatch
    g = motion.Gait(tail=1, lie_height=m["body_w"], neck_graze=-30.0, hop=True)
    return cr.CreatureDesign("rabbit", quad.skeleton(m), blobs, quad.eye_parts(m, "eye", "shine"),
                           palette, motion.wildlife_clips(g), BUDGET, resolution=0.009,
                           region=coat_region("belly", inner_ear))


# ------------------------------------------------------------------ goat

GOAT = dict(
    body_z=0.66, body_len=0.86, body_w=0.19, body_h=0.2, girth=(1.06, 0.94, 0.98),
    leg_x=0.12,
    front_leg=((0.3, 0.6), (0.3, 0.33), (0.31, 0.07), (0.37, 0.02)),
    hind_leg=((-0.31, 0.64), (-0.26, 0.4), (-0.35, 0.14), (-0.31, 0.02)),
    leg_r=(0.06, 0.04, 0.045), thigh_r=(0.08, 0.13, 0.15),
    neck_base=(0, 0.26, 0.74), neck_r=0.085,
    head=(0, 0.46, 0.9), head_r=(0.1, 0.13, 0.11), snout_tip=(0, 0.72, 0.82),
    muzzle=(0, 0.61, 0.83), muzzle_r=(0.065, 0.09, 0.065),
    nose=(0, 0.69, 0.845), nose_r=0.026,
    eye=(0.08, 0.52, 0.94), eye_r=0.022,
    ear=((-0.08, 0.44, 0.95), (-0.21, 0.43, 0.9)), ear_kind="pointed",
    tail=[((0, -0.41, 0.8), 0.035), ((0, -0.45, 0.87), 0.03)],
)


def goat():
    m = GOAT
    palette = {
        "coat": ("#b8b0a0", "#dcd6c8", "#f2eee4"),
        "head": ("#bcb4a4", "#e0dacc", "#f4f0e8"),
        "muzzle": ("#8a8276", "#aaa294", "#c4bcae"),
        "belly": ("#a8a090", "#c8c0b0", "#dcd6c8"),
        "beard": ("#d8d4cc", "#f4f2ec", "#ffffff"),
        "leg": ("#6a645a", "#8a8478", "#a49e92"),
        "paw": ("#24201c", "#36302a", "#4a433c"),
        "nose": ("#1e1a18", "#302a26", "#463e38"),
        "ear": ("#b0a898", "#d4cebe", "#ece8dc"),
        "tail": ("#b8b0a0", "#dcd6c8", "#f2eee4"),
        "horn": ("#3a342e", "#5e554a", "#8a7e6e"),
        "eye": ("#6a4406", "#c89020", "#0a0604"),
        "shine": SHINE,
    }
    sw = {k: k for k in ("coat", "head", "muzzle", "nose", "leg", "paw", "ear", "tail")}
    blobs = quad.body_blobs(m, sw)
    blobs.append(cr.ellipsoid("Head", (0, 0.55, 0.765), (0.034, 0.05, 0.075), "beard"))
    blobs.append(cr.ball("Head", (0, 0.555, 0.7), 0.022, "beard"))
    horn_pts = [(-0.045, 0.46, 0.99), (-0.065, 0.42, 1.09), (-0.085, 0.34, 1.15), (-0.1, 0.25, 1.12)]
    horn = branches(horn_pts, [(0, 1), (1, 2), (2, 3)], [0.03, 0.024, 0.016, 0.007], "Head", "horn")
    parts = quad.eye_parts(m, "eye", "shine", combine(leaf_ears(m, 0.042, 0.018, "ear"), horn))
    g = motion.Gait(tail=1, lie_height=m["body_w"], neck_graze=-50.0)
    return cr.CreatureDesign("goat", quad.skeleton(m), blobs, parts, palette,
                           motion.wildlife_clips(g), BUDGET, resolution=0.016,
                           region=coat_region("belly"))


SPECIES = {"deer": deer, "rabbit": rabbit, "goat": goat}


def main():
    args = common.script_args()
    out = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "..", "content",
                                           "models", "wildlife")
    for name in args[1:] or sorted(SPECIES):
        doc, tris = cr.build(SPECIES[name](), os.path.join(out, name + ".glb"))
        print(f"{name}: {tris} triangles, {len(doc['skins'][0]['joints'])} joints, "
              f"{len(doc['animations'])} clips")


main()
