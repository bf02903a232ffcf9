"""The four-legged body plan shared by the players and the wildlife: bones and blobs grown
from a handful of measurements, so each species script only states its proportions and
adds what makes it itself (mane, antlers, horns, beard).

Measurements are in metres, Blender axes (+Y forward, +Z up, +X right). Leg and ear values
are for the left side (x < 0); the right side is mirrored.
"""
import bmesh
from mathutils import Vector

from creature import Part, ball, capsule, ellipsoid, limb, mirror, surface_point, uv_sphere


def _v(*a):
    return Vector(a)


def skeleton(m):
    """Bones as (name, parent, head, tail) from the measurements m."""
    bz, L = m["body_z"], m["body_len"]
    bones = [
        ("Root", None, (0, 0, 0), (0, 0, 0.2)),
        ("Body", "Root", (0, 0, bz), (0, 0.2 * L, bz)),
        ("Chest", "Body", (0, 0.2 * L, bz), (0, 0.45 * L, bz + 0.05 * L)),
        ("Hips", "Body", (0, 0, bz), (0, -0.4 * L, bz)),
        ("Neck", "Chest", m["neck_base"], m["head"]),
        ("Head", "Neck", m["head"], m["snout_tip"]),
    ]
    if "ear" in m:
        base, tip = m["ear"]
        bones.append(("EarL", "Head", base, tip))
        bones.append(("EarR", "Head", _mx(base), _mx(tip)))
    for side in "LR":
        s = -1 if side == "L" else 1
        fx = abs(m["leg_x"]) * s
        sh, el, wr, toe = m["front_leg"]
        bones += [
            (f"LegF{side}", "Chest", (fx, *sh), (fx, *el)),
            (f"ShinF{side}", f"LegF{side}", (fx, *el), (fx, *wr)),
            (f"PawF{side}", f"ShinF{side}", (fx, *wr), (fx, *toe)),
        ]
        hip, knee, hock, htoe = m["hind_leg"]
        bones += [
            (f"LegB{side}", "Hips", (fx, *hip), (fx, *knee)),
            (f"ShinB{side}", f"LegB{side}", (fx, *knee), (fx, *hock)),
            (f"PawB{side}", f"ShinB{side}", (fx, *hock), (fx, *htoe)),
        ]
    tail = m["tail"]
    parent = "Hips"
    for i in range(len(tail) - 1):
        name = f"Tail{i + 1}"
        bones.append((name, parent, tail[i][0], tail[i + 1][0]))
        parent = name
    return bones


def _mx(p):
    return (-p[0], p[1], p[2])


def body_blobs(m, sw):
    """Torso, neck, head, legs and tail blobs; sw maps roles to swatch names."""
    bz, L = m["body_z"], m["body_len"]
    w, h = m["body_w"], m["body_h"]
    cf, cm, ch = m.get("girth", (1.0, 0.95, 0.92))
    blobs = [
        ellipsoid("Chest", (0, 0.24 * L, bz + 0.02 * h), (w * cf, 0.3 * L, h * cf), sw["coat"]),
        ellipsoid("Body", (0, 0.0, bz), (w * cm, 0.3 * L, h * cm), sw["coat"]),
        ellipsoid("Hips", (0, -0.27 * L, bz + 0.02 * h), (w * ch, 0.26 * L, h * ch), sw["coat"]),
        capsule("Neck", m["neck_base"], m["head"], m["neck_r"], sw["coat"]),
        ellipsoid("Head", m["head"], m["head_r"], sw["head"]),
        ellipsoid("Head", m["muzzle"], m["muzzle_r"], sw["muzzle"]),
        ball("Head", m["nose"], m["nose_r"], sw["nose"]),
    ]
    left = []
    fx = -abs(m["leg_x"])
    sh, el, wr, toe = (_v(fx, *p) for p in m["front_leg"])
    hip, knee, hock, htoe = (_v(fx, *p) for p in m["hind_leg"])
    ru, rl, rp = m["leg_r"]
    left += limb("LegFL", sh, el, ru, rl * 1.05, sw["leg"], count=4)
    left += limb("ShinFL", el, wr, rl, rl * 0.85, sw["leg"], count=4)
    left.append(ellipsoid("PawFL", (wr + toe) / 2 + _v(0, 0, -0.01),
                          (rp, (toe - wr).length * 0.62, rp * 0.62), sw["paw"]))
    thigh = m.get("thigh_r", (ru * 1.1, ru * 1.8, ru * 2.0))
    left.append(ellipsoid("LegBL", hip.lerp(knee, 0.35), thigh, sw["coat"]))
    left += limb("LegBL", hip.lerp(knee, 0.3), knee, ru, rl, sw["leg"], count=3)
    left += limb("ShinBL", knee, hock, rl, rl * 0.8, sw["leg"], count=4)
    left += limb("PawBL", hock, hock.lerp(htoe, 0.5) + _v(0, 0, 0.01), rl * 0.8, rl * 0.85, sw["leg"],
                 count=3)
    left.append(ellipsoid("PawBL", (hock.lerp(htoe, 0.55)) + _v(0, 0.03, -0.01),
                          (rp, rp * 1.4, rp * 0.62), sw["paw"]))
    if "ear" in m and m.get("ear_kind", "round") == "round":
        base, tip = (_v(*p) for p in m["ear"])
        left.append(ellipsoid("EarL", base.lerp(tip, 0.5), m["ear_r"], sw["ear"]))
    blobs += left + mirror(left)
    tail = m["tail"]
    for i in range(len(tail) - 1):
        (p0, r0), (p1, r1) = tail[i], tail[i + 1]
        blobs += limb(f"Tail{i + 1}", p0, p1, r0, r1, sw.get("tail", sw["coat"]), count=2)
    return blobs


def eye_parts(m, eye_swatch, shine_swatch, extra=None):
    """Both eyes set into the face (iris to pupil across the eye swatch, pupil facing out)
    with a catch-light each; extra(body) may add more rigid parts."""
    def make(body):
        parts = []
        for s in (-1, 1):
            x, y, z = m["eye"]
            r = m["eye_r"]
            co, normal = surface_point(body, m["head"], (abs(x) * s, y, z), sink=0.45 * r)
            out = normal.copy()

            def iris(c, n, out=out):
                d = n.dot(out)
                return 0.5 + 0.5 * max(-1.0, min(1.0, (d - 0.6) / 0.3))
            parts.append(Part("Head", uv_sphere(co, r, 10, 6), eye_swatch, shade=iris))
            hl = co + normal * 0.7 * r + Vector((0.0, 0.25 * r, 0.35 * r))
            parts.append(Part("Head", uv_sphere(hl, r * 0.28, 6, 4), shine_swatch,
                              shade=lambda c, n: 0.9))
        if extra:
            parts += extra(body)
        return parts
    return make


def pointed_ear(base, tip, width, depth):
    """A flat leaf-shaped ear from base to tip (a squashed cone)."""
    import bpy  # noqa: F401  (objects are created in the open scene)
    from creature import _object_from_bmesh
    base, tip = Vector(base), Vector(tip)
    bm = bmesh.new()
    length = (tip - base).length
    bmesh.ops.create_cone(bm, cap_ends=True, segments=8, radius1=width, radius2=0.0,
                          depth=length)
    bmesh.ops.scale(bm, vec=Vector((1.0, depth / width, 1.0)), verts=bm.verts)
    # cone runs along Z centred at 0: move so its base sits at the origin, then aim it
    bmesh.ops.translate(bm, vec=Vector((0, 0, length / 2)), verts=bm.verts)
    rot = Vector((0, 0, 1)).rotation_difference((tip - base).normalized())
    bmesh.ops.rotate(bm, cent=Vector(), matrix=rot.to_matrix(), verts=bm.verts)
    bmesh.ops.translate(bm, vec=base, verts=bm.verts)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    obj = _object_from_bmesh(bm, "Ear")
    return obj
