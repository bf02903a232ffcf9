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
        "eye": ("#1a0e06", "#3a220c", "#7a4a18"),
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
    for i in range(18):
        a = 2 * math.pi * (i + 0.5) / 18
        x, z = 0.27 * math.sin(a), 0.28 * math.cos(a)
        r = 0.1 if z > -0.1 else 0.085
        blobs.append(cr.ball("Head" if z > -0.12 else "Neck",
                             (x, 0.65 - 0.05 * abs(math.sin(a)), 1.05 + z), r,
                             "mane2" if i % 2 else "mane", weight=0.5))
    g = motion.Gait(tail=3, lie_height=m["body_w"], stride_bob=1.0)
    return cr.CreatureSpec(
        "lion", tool_grip(quad.skeleton(m), m), blobs, quad.eye_parts(m, "eye", "shine"),
        palette, motion.player_clips(g), BUDGET, resolution=0.024,
        region=belly_region("belly"))


SPECIES = {"lion": lion}


def main():
    args = common.script_args()
    out = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "..", "content",
                                           "models", "players")
    names = args[1:] or sorted(SPECIES)
    for name in names:
        spec = SPECIES[name]()
        doc, tris = cr.build(spec, os.path.join(out, name + ".glb"))
        joints = len(doc["skins"][0]["joints"])
        print(f"{name}: {tris} triangles, {joints} joints, {len(doc['animations'])} clips")


main()
