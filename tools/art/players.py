"""The three player animals (lion, wolf, bear): skinned, textured, with every player clip.

blender -b --factory-startup --python tools/art/players.py -- <out folder> [lion|wolf|bear ...]
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))

import common  # noqa: E402
import creature as cr  # noqa: E402
import creature_motion as motion  # noqa: E402
import creature_quadruped as quad  # noqa: E402

BUDGET = (2000, 6000)
PLAYER = dict(max_joints=64, attachments=("ToolGrip",))


def tool_grip(bones, m):
    """ToolGrip: under the right front paw, its +Y along the held handle (up and forward)."""
    x = abs(m["leg_x"])
    wr, toe = m["front_leg"][2], m["front_leg"][3]
    cx, cy, cz = x, (wr[0] + toe[0]) / 2, (wr[1] + toe[1]) / 2
    bones.append(("ToolGrip", "PawFR", (cx, cy, cz), (cx, cy + 0.06, cz + 0.2)))
    return bones


def belly_region(belly_swatch, body_bones=("Body", "Chest", "Hips")):
    def region(centre, normal, swatch, bone):
        if bone in body_bones and normal.z < -0.45:
            return belly_swatch
        return swatch
    return region


# ------------------------------------------------------------------ lion

LION = dict(
    body_z=0.80, body_len=1.3, body_w=0.27, body_h=0.25, girth=(1.1, 0.93, 0.95),
    leg_x=0.18,
    front_leg=((0.46, 0.74), (0.44, 0.40), (0.47, 0.09), (0.60, 0.03)),
    hind_leg=((-0.46, 0.80), (-0.38, 0.44), (-0.52, 0.15), (-0.42, 0.03)),
    leg_r=(0.11, 0.085, 0.1),
    neck_base=(0, 0.48, 0.92), neck_r=0.17,
    head=(0, 0.76, 1.04), head_r=(0.2, 0.2, 0.19), snout_tip=(0, 1.1, 1.0),
    muzzle=(0, 0.95, 0.97), muzzle_r=(0.13, 0.13, 0.1),
    nose=(0, 1.065, 1.015), nose_r=0.042,
    eye=(0.09, 0.93, 1.1), eye_r=0.034,
    ear=((-0.15, 0.72, 1.24), (-0.17, 0.72, 1.33)), ear_r=(0.065, 0.035, 0.065),
    tail=[((0, -0.6, 0.92), 0.055), ((0, -0.82, 0.8), 0.045), ((0, -0.98, 0.62), 0.04),
          ((0, -1.08, 0.46), 0.038)],
)


def lion():
    m = LION
    palette = {
        "coat": ("#a8692c", "#d89a4c", "#eebd72"),
        "head": ("#b0722f", "#dca150", "#f0c377"),
        "muzzle": ("#d8b888", "#f3dfb8", "#fff4dc"),
        "belly": ("#d6b07a", "#eed3a2", "#f6e2bb"),
        "leg": ("#a06228", "#d09245", "#e6b368"),
        "paw": ("#c99c64", "#e8c68f", "#f5dcb0"),
        "nose": ("#2a1610", "#4a2a20", "#6a4032"),
        "mane": ("#5a2a10", "#8a4418", "#b0632a"),
        "mane2": ("#6e3412", "#a0541e", "#c67a35"),
        "ear": ("#5e2e12", "#7a3c18", "#9c5628"),
        "tuft": ("#4a220c", "#6e3414", "#8e4a22"),
        "eye": ("#5a3008", "#c8841c", "#0a0604"),
        "shine": ("#ffffff", "#ffffff", "#ffffff"),
    }
    sw = {k: k for k in ("coat", "head", "muzzle", "nose", "leg", "paw", "ear")}
    blobs = quad.body_blobs(m, sw)
    # the tail tuft
    blobs.append(cr.ellipsoid("Tail3", (0, -1.1, 0.42), (0.075, 0.075, 0.1), "tuft"))
    # the mane: a thick ruff round the face, fuller at the back of the head and the neck,
    # with lumps so the silhouette reads as hair
    blobs.append(cr.ellipsoid("Head", (0, 0.65, 1.05), (0.28, 0.14, 0.3), "mane", weight=0.6))
    blobs.append(cr.ellipsoid("Neck", (0, 0.52, 0.97), (0.26, 0.2, 0.3), "mane"))
    blobs.append(cr.ellipsoid("Chest", (0, 0.5, 0.8), (0.2, 0.16, 0.2), "mane2"))
    blobs.append(cr.ellipsoid("Neck", (0, 0.52, 1.1), (0.22, 0.2, 0.2), "mane2", weight=0.5))
    for ring, (y, rad, size) in enumerate(((0.65, 0.29, 0.105), (0.55, 0.26, 0.1))):
        count = 18 - 4 * ring
        for i in range(count):
            a = 2 * math.pi * (i + 0.5 * (ring + 1)) / count
            x, z = rad * math.sin(a), (rad + 0.01) * math.cos(a)
            r = size if z > -0.1 else size * 0.85
            blobs.append(cr.ball("Head" if z > -0.12 and ring == 0 else "Neck",
                                 (x, y - 0.05 * abs(math.sin(a)), 1.05 + z), r,
                                 "mane2" if (i + ring) % 2 else "mane", weight=0.5))
    g = motion.Gait(tail=3, lie_height=m["body_w"], stride_bob=1.0)
    return cr.CreatureDesign(
        "lion", tool_grip(quad.skeleton(m), m), blobs, quad.eye_parts(m, "eye", "shine"),
        palette, motion.player_clips(g), BUDGET, resolution=0.024,
        region=belly_region("belly"), **PLAYER)


# ------------------------------------------------------------------ wolf

WOLF = dict(
    body_z=0.74, body_len=1.2, body_w=0.2, body_h=0.21, girth=(1.14, 0.88, 0.94),
    leg_x=0.14,
    front_leg=((0.44, 0.66), (0.42, 0.36), (0.45, 0.08), (0.56, 0.03)),
    hind_leg=((-0.44, 0.72), (-0.36, 0.42), (-0.5, 0.14), (-0.41, 0.03)),
    leg_r=(0.075, 0.055, 0.065),
    neck_base=(0, 0.44, 0.84), neck_r=0.13,
    head=(0, 0.72, 0.95), head_r=(0.15, 0.16, 0.14), snout_tip=(0, 1.2, 0.9),
    muzzle=(0, 0.95, 0.895), muzzle_r=(0.075, 0.17, 0.07),
    nose=(0, 1.12, 0.92), nose_r=0.036,
    eye=(0.075, 0.85, 1.0), eye_r=0.027,
    ear=((-0.085, 0.69, 1.06), (-0.12, 0.67, 1.24)), ear_kind="pointed",
    tail=[((0, -0.56, 0.8), 0.065), ((0, -0.76, 0.68), 0.11), ((0, -0.92, 0.5), 0.11),
          ((0, -1.02, 0.33), 0.07)],
)


def wolf():
    m = WOLF
    palette = {
        "coat": ("#5e6470", "#848b97", "#a6adb8"),
        "head": ("#656b77", "#8c939f", "#b0b6c0"),
        "saddle": ("#33363d", "#474b53", "#5d626b"),
        "muzzle": ("#b8b8b4", "#e0e0dc", "#f4f4f0"),
        "ruff": ("#b4b4b0", "#dcdcd6", "#f0f0ea"),
        "belly": ("#b6b6b2", "#d8d8d2", "#ececE6"),
        "leg": ("#5a606b", "#7c838f", "#9aa1ac"),
        "paw": ("#3a3d44", "#50545c", "#666a72"),
        "nose": ("#101012", "#202024", "#38383e"),
        "ear": ("#3c4048", "#585d66", "#767b84"),
        "tail": ("#4a4e56", "#6a707a", "#8a909a"),
        "tip": ("#1e2024", "#2e3036", "#44474e"),
        "eye": ("#6a4a06", "#d8a818", "#0a0806"),
        "shine": ("#ffffff", "#ffffff", "#ffffff"),
    }
    sw = {k: k for k in ("coat", "head", "muzzle", "nose", "leg", "paw", "ear", "tail")}
    blobs = quad.body_blobs(m, sw)
    blobs.append(cr.ellipsoid("Chest", (0, 0.5, 0.66), (0.15, 0.14, 0.17), "ruff"))
    blobs.append(cr.ellipsoid("Neck", (0, 0.6, 0.86), (0.17, 0.12, 0.14), "ruff"))
    for s in (-1, 1):
        blobs.append(cr.ball("Head", (0.11 * s, 0.7, 0.89), 0.075, "ruff"))
    blobs.append(cr.ellipsoid("Tail3", (0, -1.02, 0.32), (0.055, 0.06, 0.09), "tip"))

    def ears(body):
        parts = []
        for side, s in (("L", -1), ("R", 1)):
            base, tip = m["ear"]
            base = (abs(base[0]) * s, base[1], base[2])
            tip = (abs(tip[0]) * s, tip[1], tip[2])
            parts.append(cr.Part("Ear" + side, quad.pointed_ear(base, tip, 0.065, 0.03), "ear"))
        return parts

    def region(centre, normal, swatch, bone):
        if bone in ("Body", "Chest", "Hips"):
            if normal.z < -0.45:
                return "belly"
            if normal.z > 0.55 and swatch == "coat":
                return "saddle"
        return swatch
    g = motion.Gait(tail=3, lie_height=m["body_w"])
    return cr.CreatureDesign(
        "wolf", tool_grip(quad.skeleton(m), m), blobs, quad.eye_parts(m, "eye", "shine", ears),
        palette, motion.player_clips(g), BUDGET, resolution=0.022, region=region, **PLAYER)


# ------------------------------------------------------------------ bear

BEAR = dict(
    body_z=0.84, body_len=1.3, body_w=0.36, body_h=0.34, girth=(1.05, 1.0, 0.97),
    leg_x=0.23,
    front_leg=((0.42, 0.7), (0.44, 0.36), (0.44, 0.1), (0.57, 0.04)),
    hind_leg=((-0.44, 0.76), (-0.4, 0.42), (-0.5, 0.13), (-0.37, 0.04)),
    leg_r=(0.14, 0.115, 0.125), thigh_r=(0.15, 0.22, 0.26),
    neck_base=(0, 0.5, 0.96), neck_r=0.22,
    head=(0, 0.8, 1.02), head_r=(0.25, 0.24, 0.23), snout_tip=(0, 1.22, 0.96),
    muzzle=(0, 1.03, 0.95), muzzle_r=(0.13, 0.15, 0.11),
    nose=(0, 1.17, 0.99), nose_r=0.05,
    eye=(0.11, 0.99, 1.11), eye_r=0.03,
    ear=((-0.18, 0.76, 1.22), (-0.21, 0.76, 1.3)), ear_r=(0.085, 0.05, 0.085),
    tail=[((0, -0.6, 0.98), 0.05), ((0, -0.68, 0.95), 0.055), ((0, -0.73, 0.9), 0.04)],
)


def bear():
    m = BEAR
    palette = {
        "coat": ("#4a2c16", "#6e4424", "#8e5c34"),
        "head": ("#52321a", "#774a28", "#966238"),
        "hump": ("#3e2412", "#5e3a1e", "#7c5030"),
        "muzzle": ("#8a6a48", "#b8946a", "#d4b28a"),
        "belly": ("#4a2e18", "#62402a", "#7a5438"),
        "leg": ("#341e0e", "#4c2e18", "#664024"),
        "paw": ("#241408", "#342010", "#4a301c"),
        "nose": ("#0c0806", "#1c1410", "#302620"),
        "ear": ("#3a2210", "#563420", "#704a30"),
        "eye": ("#2a1406", "#5a3410", "#060404"),
        "shine": ("#ffffff", "#ffffff", "#ffffff"),
    }
    sw = {k: k for k in ("coat", "head", "muzzle", "nose", "leg", "paw", "ear")}
    blobs = quad.body_blobs(m, sw)
    blobs.append(cr.ellipsoid("Chest", (0, 0.3, 1.08), (0.3, 0.3, 0.2), "hump"))
    for s in (-1, 1):
        blobs.append(cr.ball("Head", (0.14 * s, 0.82, 0.94), 0.14, "head"))
    g = motion.Gait(tail=2, lie_height=m["body_w"], swing=0.85, stride_bob=0.8)
    return cr.CreatureDesign(
        "bear", tool_grip(quad.skeleton(m), m), blobs, quad.eye_parts(m, "eye", "shine"),
        palette, motion.player_clips(g), BUDGET, resolution=0.028,
        region=belly_region("belly"), **PLAYER)


SPECIES = {"lion": lion, "wolf": wolf, "bear": bear}


def main():
    args = common.script_args()
    out = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "..", "content",
                                           "models", "players")
    names = args[1:] or sorted(SPECIES)
    for name in names:
        design = SPECIES[name]()
        doc, tris = cr.build(design, os.path.join(out, name + ".glb"))
        joints = len(doc["skins"][0]["joints"])
        print(f"{name}: {tris} triangles, {joints} joints, {len(doc['animations'])} clips")


main()
