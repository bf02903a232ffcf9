"""Skinned creatures from a skeleton: bones, a smooth body of blended blobs around them,
weights from the same blobs, atlas colours per region, and keyframed clips.

Blender axes while building: +Y is the creature's forward, +Z up, +X its right side.
The export turns that into glTF +Y up with the creature facing -Z.

A creature is described by a CreatureDesign: its bones, its blobs (each belongs to a bone and
names a colour swatch), rigid extra parts (eyes, horns ...) and a clip table mapping a clip
name to (length, loop, pose function). A pose function returns, for a time t, the rotation of
each bone as (pitch, yaw, roll) degrees about the creature's right, up and forward axes
relative to its parent, and the Root's offset in metres.
"""
import math

import bmesh
import bpy
import numpy as np
from mathutils import Matrix, Quaternion, Vector

import common

# Blender's blob field is s * (1 - d^2 / R^2)^3; with stiffness 2 and threshold 0.6 a lone
# blob's surface lies at 0.575 R, so sizes below are given as visible radii.
STIFFNESS = 2.0
THRESHOLD = 0.6
VISIBLE = math.sqrt(1.0 - (THRESHOLD / STIFFNESS) ** (1.0 / 3.0))


class Blob:
    """One element of the body: a ball, ellipsoid or capsule, owned by a bone."""

    def __init__(self, bone, kind, co, radius, swatch, size=(1.0, 1.0, 1.0), rot=None,
                 half=0.0, weight=1.0, group="main"):
        self.bone = bone
        self.kind = kind
        self.co = Vector(co)
        self.radius = radius          # visible radius (ball, capsule) or scale of size
        self.size = Vector(size)      # ellipsoid visible radii are radius * size
        self.rot = rot if rot is not None else Quaternion()
        self.half = half              # capsule half length
        self.swatch = swatch
        self.weight = weight          # share in skin weights (0: shape only)
        self.group = group            # blobs of one group blend; groups do not

    def field(self, points):
        """Blob field at an (n, 3) array of points (same units as Blender's)."""
        inv = np.array(self.rot.to_matrix().transposed(), dtype=np.float64)
        q = (points - np.array(self.co)) @ inv.T
        big_r = self.radius / VISIBLE
        if self.kind == 'ELLIPSOID':
            q = q / np.array(self.size)
        elif self.kind == 'CAPSULE':
            q = q.copy()
            q[:, 0] = np.sign(q[:, 0]) * np.maximum(np.abs(q[:, 0]) - self.half, 0.0)
        d2 = np.sum(q * q, axis=1) / (big_r * big_r)
        return STIFFNESS * np.clip(1.0 - d2, 0.0, None) ** 3


def ball(bone, co, r, swatch, **kw):
    return Blob(bone, 'BALL', co, r, swatch, **kw)


def ellipsoid(bone, co, radii, swatch, rot=None, **kw):
    return Blob(bone, 'ELLIPSOID', co, 1.0, swatch, size=radii, rot=rot, **kw)


def capsule(bone, p0, p1, r, swatch, **kw):
    p0, p1 = Vector(p0), Vector(p1)
    d = p1 - p0
    rot = Vector((1.0, 0.0, 0.0)).rotation_difference(d.normalized()) if d.length > 1e-6 else None
    return Blob(bone, 'CAPSULE', (p0 + p1) / 2, r, swatch, rot=rot, half=d.length / 2, **kw)


def limb(bone, p0, p1, r0, r1, swatch, count=3, **kw):
    """Tapered limb from p0 (radius r0) to p1 (radius r1) as a chain of short capsules."""
    p0, p1 = Vector(p0), Vector(p1)
    out = []
    for i in range(count):
        a, b = i / count, (i + 1) / count
        r = r0 + (r1 - r0) * (a + b) / 2
        out.append(capsule(bone, p0.lerp(p1, a), p0.lerp(p1, b), r, swatch, **kw))
    return out


def surface_point(obj, inside, towards, sink=0.0):
    """Where the ray from inside towards a point leaves the mesh, pulled in by sink along
    the surface normal; for setting eyes and other studs onto a blob body."""
    inside, towards = Vector(inside), Vector(towards)
    d = (towards - inside).normalized()
    far = inside + d * 2.0
    ok, loc, normal, _ = obj.ray_cast(far, -d)
    if not ok:
        return towards, d
    return loc - normal * sink, normal


def mirror(blobs):
    """Blobs of the left side copied to the right (bone names ending L become R)."""
    out = []
    for b in blobs:
        m = Blob(_mirror_name(b.bone), b.kind, (-b.co.x, b.co.y, b.co.z), b.radius, b.swatch,
                 size=b.size, rot=_mirror_quat(b.rot), half=b.half, weight=b.weight,
                 group=b.group)
        out.append(m)
    return out


def _mirror_name(name):
    return name[:-1] + "R" if name.endswith("L") else name


def _mirror_quat(q):
    # reflection through the YZ plane conjugates a rotation: (w, x, y, z) -> (w, x, -y, -z)
    return Quaternion((q.w, q.x, -q.y, -q.z))


class Part:
    """A rigid extra mesh (eye, horn, claw) bound wholly to one bone, one swatch per part."""

    def __init__(self, bone, obj, swatch, shade=None):
        self.bone = bone
        self.obj = obj
        self.swatch = swatch
        self.shade = shade


def uv_sphere(co, radius, segments=10, rings=6, scale=(1, 1, 1)):
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=segments, v_segments=rings, radius=radius)
    bmesh.ops.scale(bm, vec=Vector(scale), verts=bm.verts)
    bmesh.ops.translate(bm, vec=Vector(co), verts=bm.verts)
    return _object_from_bmesh(bm, "Part")


def skin_branch(points, edges, radii, subdiv=1):
    """A branching tube (horns, antlers, whiskers of fur) from a graph of points with radii,
    grown by the Skin modifier and smoothed by subdivision."""
    me = bpy.data.meshes.new("Branch")
    me.from_pydata([tuple(p) for p in points], edges, [])
    obj = bpy.data.objects.new("Branch", me)
    bpy.context.collection.objects.link(obj)
    skin = obj.modifiers.new("Skin", 'SKIN')
    skin.use_smooth_shade = True
    for v, r in zip(me.skin_vertices[0].data, radii):
        v.radius = (r, r)
    me.skin_vertices[0].data[0].use_root = True
    if subdiv:
        sub = obj.modifiers.new("Subsurf", 'SUBSURF')
        sub.levels = subdiv
    common.apply_modifiers(obj)
    return obj


def _object_from_bmesh(bm, name):
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    obj = bpy.data.objects.new(name, me)
    bpy.context.collection.objects.link(obj)
    return obj


class CreatureDesign:
    def __init__(self, name, bones, blobs, parts, palette, clips, budget,
                 resolution=0.03, region=None, shade=None, max_joints=48, attachments=()):
        self.name = name
        self.max_joints = max_joints  # the engine's joint palette limit for this family
        self.attachments = attachments  # bones the game hangs things on (ToolGrip, Jaw)
        self.bones = bones            # [(name, parent or None, head, tail)]
        self.blobs = blobs
        self.parts = parts            # callable() -> [Part], run after reset_scene
        self.palette = palette        # {swatch: (dark, base, light)}
        self.clips = clips            # {clip: (length s, loop, pose(t) -> dict)}
        self.budget = budget          # (min, max) triangles of the whole mesh
        self.resolution = resolution  # blob polygonisation step in metres (group "main")
        self.region = region          # (centre, normal, swatch, bone) -> swatch
        self.shade = shade            # (vertex co, normal) -> t in 0..1


# ---------------------------------------------------------------- armature


def build_armature(bones):
    arm_data = bpy.data.armatures.new("Model")
    arm = bpy.data.objects.new("Model", arm_data)
    bpy.context.collection.objects.link(arm)
    common.set_active(arm)
    bpy.ops.object.mode_set(mode='EDIT')
    made = {}
    for name, parent, head, tail in bones:
        eb = arm_data.edit_bones.new(name)
        eb.head = Vector(head)
        eb.tail = Vector(tail)
        eb.roll = 0.0
        eb.use_deform = True
        eb.use_connect = False
        if parent:
            eb.parent = made[parent]
        made[name] = eb
    bpy.ops.object.mode_set(mode='OBJECT')
    return arm


# ---------------------------------------------------------------- body


def blob_mesh(blobs, resolution, group):
    mb = bpy.data.metaballs.new("Blobs" + group.capitalize())
    mb.resolution = resolution
    mb.render_resolution = resolution
    mb.threshold = THRESHOLD
    mb.update_method = 'UPDATE_ALWAYS'
    obj = bpy.data.objects.new("Blobs" + group.capitalize(), mb)
    bpy.context.collection.objects.link(obj)
    for b in blobs:
        e = mb.elements.new()
        e.type = b.kind
        e.co = b.co
        e.stiffness = STIFFNESS
        e.rotation = b.rot
        if b.kind == 'ELLIPSOID':
            e.radius = 1.0 / VISIBLE
            e.size_x, e.size_y, e.size_z = b.size
        else:
            e.radius = b.radius / VISIBLE
            if b.kind == 'CAPSULE':
                e.size_x = b.half
    bpy.context.view_layer.update()
    common.set_active(obj)
    bpy.ops.object.convert(target='MESH')
    mesh = bpy.context.view_layer.objects.active
    mesh.name = "Body" + group.capitalize()
    return mesh


def _vertex_array(obj):
    co = np.zeros(len(obj.data.vertices) * 3)
    obj.data.vertices.foreach_get("co", co)
    return co.reshape(-1, 3)


def weight_from_blobs(obj, blobs, bone_names):
    """Skin weights where each blob's field is its bone's share: blended blobs give blended
    weights, so joints bend smoothly where the shapes merge. Up to four bones per vertex."""
    pts = _vertex_array(obj)
    per_bone = {}
    for b in blobs:
        if b.weight <= 0.0:
            continue
        f = b.field(pts) * b.weight
        per_bone[b.bone] = per_bone.get(b.bone, 0.0) + f
    names = sorted(per_bone, key=bone_names.index)
    table = np.stack([per_bone[n] for n in names], axis=1)
    # vertices a little outside every field (decimation moves them) take the nearest blob
    empty = table.sum(axis=1) <= 1e-9
    if np.any(empty):
        for i in np.nonzero(empty)[0]:
            best = min(blobs, key=lambda b: (Vector(pts[i]) - b.co).length - b.radius)
            table[i, names.index(best.bone)] = 1.0
    table = table ** 1.5  # sharper hand-over between bones, still smooth
    order = np.argsort(-table, axis=1)[:, :4]
    groups = {n: obj.vertex_groups.new(name=n) for n in names}
    for i in range(len(pts)):
        idx = order[i]
        w = table[i, idx]
        w = w / w.sum()
        for j, wj in zip(idx, w):
            if wj > 0.01:
                groups[names[j]].add([i], float(wj), 'REPLACE')


def strongest_blob(blobs, points):
    fields = np.stack([b.field(points) for b in blobs], axis=1)
    return np.argmax(fields, axis=1)


def default_shade(co, normal):
    """Lighter where the surface faces the sky, darker underneath: soft top lighting."""
    return 0.5 + 0.42 * normal.z


def paint_body(obj, design, blobs, atlas):
    me = obj.data
    centres = np.array([p.center for p in me.polygons])
    owner = strongest_blob(blobs, centres)
    shade = design.shade or default_shade
    swatch_of = {}
    for p in me.polygons:
        b = blobs[owner[p.index]]
        sw = b.swatch
        if design.region:
            sw = design.region(p.center, p.normal, sw, b.bone)
        swatch_of[p.index] = sw
    normals = {v.index: v.normal.copy() for v in me.vertices}
    cos = {v.index: v.co.copy() for v in me.vertices}
    common.paint_faces(obj, atlas, lambda f: swatch_of[f.index],
                       lambda f, v: shade(cos[v.index], normals[v.index]))


def paint_part(part, atlas):
    shade = part.shade or default_shade
    common.paint_faces(part.obj, atlas, lambda f: part.swatch,
                       lambda f, v: shade(v.co, v.normal))
    g = part.obj.vertex_groups.new(name=part.bone)
    g.add(list(range(len(part.obj.data.vertices))), 1.0, 'REPLACE')


# ---------------------------------------------------------------- clips


def _euler_quat(pitch, yaw, roll):
    """Rotation in creature axes: pitch about +X (nose up), yaw about +Z (nose left),
    roll about +Y (right side up); applied roll, then pitch, then yaw."""
    qx = Quaternion((1, 0, 0), math.radians(pitch))
    qz = Quaternion((0, 0, 1), math.radians(yaw))
    qy = Quaternion((0, 1, 0), math.radians(roll))
    return qz @ qx @ qy


def build_actions(arm, clips):
    rest = {b.name: b.matrix_local.to_3x3() for b in arm.data.bones}
    names = [b.name for b in arm.data.bones]
    arm.animation_data_create()
    for clip in sorted(clips):
        length, loop, pose = clips[clip]
        frames = int(round(length * common.FPS))
        action = bpy.data.actions.new(clip)
        action.id_root = 'OBJECT'
        action.use_fake_user = True
        action.use_frame_range = True
        action.frame_start = 0
        action.frame_end = frames
        action.use_cyclic = bool(loop)
        samples = [pose(f / common.FPS) for f in range(frames + 1)]
        if loop:
            samples[-1] = samples[0]
        for name in names:
            m = rest[name]
            minv = m.inverted()
            quats = []
            prev = None
            for s in samples:
                p, y, r = s.get(name, (0.0, 0.0, 0.0))
                q_arm = _euler_quat(p, y, r).to_matrix()
                q = (minv @ q_arm @ m).to_quaternion()
                if prev is not None and prev.dot(q) < 0.0:
                    q.negate()
                quats.append(q)
                prev = q
            _write_curves(action, name, "rotation_quaternion", [tuple(q) for q in quats])
            if name == "Root":
                locs = [tuple(minv @ Vector(s.get("Root.loc", (0.0, 0.0, 0.0)))) for s in samples]
                _write_curves(action, name, "location", locs)
    arm.animation_data.action = None


def _write_curves(action, bone, prop, values):
    path = f'pose.bones["{bone}"].{prop}'
    n = len(values)
    for axis in range(len(values[0])):
        fc = action.fcurves.new(path, index=axis, action_group=bone)
        fc.keyframe_points.add(n)
        co = []
        for f, v in enumerate(values):
            co += [float(f), float(v[axis])]
        fc.keyframe_points.foreach_set("co", co)
        for k in fc.keyframe_points:
            k.interpolation = 'LINEAR'
        fc.update()


# ---------------------------------------------------------------- build and export


def build(design, out_path):
    common.reset_scene()
    atlas = common.Atlas(512, 8)
    for name in sorted(design.palette):
        dark, base, light = design.palette[name]
        atlas.swatch(name, dark, base, light, noise=0.06, seed=len(name))
    arm = build_armature(design.bones)
    bone_names = [b[0] for b in design.bones]

    groups = sorted({b.group for b in design.blobs}, key=lambda g: (g != "main", g))
    pieces = []
    for g in groups:
        blobs = [b for b in design.blobs if b.group == g]
        res = design.resolution if g == "main" else design.resolution * 0.5
        pieces.append((blob_mesh(blobs, res, g), blobs))
    parts = design.parts(pieces[0][0]) if design.parts else []
    part_tris = sum(common.triangle_count(p.obj) for p in parts)
    body_budget = design.budget[1] - part_tris - 60
    total_body = sum(common.triangle_count(m) for m, _ in pieces)
    for mesh, blobs in pieces:
        share = common.triangle_count(mesh) / max(total_body, 1)
        # colour regions are painted on the dense mesh: the collapse keeps UV seams, so the
        # boundaries stay as fine as the dense mesh drew them
        paint_body(mesh, design, blobs, atlas)
        common.decimate_to(mesh, int(body_budget * share))
        weight_from_blobs(mesh, blobs, bone_names)
    for part in parts:
        paint_part(part, atlas)
    skin = common.join([m for m, _ in pieces] + [p.obj for p in parts], design.name.capitalize())
    common.triangulate(skin)
    common.shade_smooth(skin, auto_angle=60.0)  # crisp tips on ears, horns and teeth
    tris = common.triangle_count(skin)
    if not design.budget[0] <= tris <= design.budget[1]:
        raise RuntimeError(f"{design.name}: {tris} triangles, outside budget {design.budget}")

    image = atlas.image(design.name + "Atlas")
    skin.data.materials.append(common.make_material(design.name.capitalize(), image))
    skin.parent = arm
    mod = skin.modifiers.new("Armature", 'ARMATURE')
    mod.object = arm
    build_actions(arm, design.clips)
    loops = {name: bool(loop) for name, (_, loop, _) in design.clips.items()}
    doc = common.export_glb(out_path, [arm, skin], animation_extras=lambda name: {
        "loop": loops[name]})
    check_export(doc, design)
    return doc, tris


def _world_matrices(doc):
    """Rest world matrix of every node, and each node's parent."""
    nodes = doc["nodes"]
    parent = {c: i for i, n in enumerate(nodes) for c in n.get("children", [])}

    def local(n):
        t = n.get("translation", [0, 0, 0])
        x, y, z, w = n.get("rotation", [0, 0, 0, 1])
        m = np.eye(4)
        m[:3, :3] = Quaternion((w, x, y, z)).to_matrix()
        m[:3, 3] = t
        return m
    world = {}

    def get(i):
        if i not in world:
            world[i] = (get(parent[i]) if i in parent else np.eye(4)) @ local(nodes[i])
        return world[i]
    for i in range(len(nodes)):
        get(i)
    return world, parent


def check_export(doc, design):
    """Fails the build when the file breaks a rule the game relies on."""
    def fail(msg):
        raise RuntimeError(f"{design.name}: {msg}")
    nodes = doc["nodes"]
    roots = doc["scenes"][doc.get("scene", 0)]["nodes"]
    if len(roots) != 1 or nodes[roots[0]].get("name") != "Model":
        fail("the scene must have exactly one root node, Model")
    model = nodes[roots[0]]
    by_name = {n.get("name"): i for i, n in enumerate(nodes)}
    root = by_name.get("Root")
    if root is None or root not in model.get("children", []):
        fail("bone Root must be a child of Model")
    rn = nodes[root]
    if any(abs(v) > 1e-5 for v in rn.get("translation", [0, 0, 0])) or \
            any(abs(a - b) > 1e-5 for a, b in zip(rn.get("rotation", [0, 0, 0, 1]), [0, 0, 0, 1])):
        fail("Root must rest at the origin, unrotated")
    joints = doc["skins"][0]["joints"]
    if len(joints) > design.max_joints:
        fail(f"{len(joints)} joints, the limit is {design.max_joints}")
    for bone in design.attachments:
        if bone not in by_name:
            fail(f"attachment bone {bone} is missing")
    if len(doc.get("meshes", [])) != 1 or len(doc["meshes"][0]["primitives"]) != 1:
        fail("expected one mesh with one primitive (one draw call)")
    world, parent = _world_matrices(doc)
    head = by_name.get("Head")
    if head is None or world[head][2, 3] >= 0.0:
        fail("the head must be on the glTF -Z side (the creature faces -Z)")
    if "ToolGrip" in by_name and world[by_name["ToolGrip"]][1, 1] < 0.5:
        fail("ToolGrip's +Y (the handle) must point upwards at rest")
    if "Jaw" in by_name and parent.get(by_name["Jaw"]) != head:
        fail("Jaw must be a child of Head")
    clips = {a["name"]: a for a in doc.get("animations", [])}
    if sorted(clips) != sorted(design.clips):
        fail(f"clips {sorted(clips)} differ from {sorted(design.clips)}")
    for name, (length, _, _) in design.clips.items():
        for sampler in clips[name]["samplers"]:
            acc = doc["accessors"][sampler["input"]]
            if abs(acc["min"][0]) > 1e-4 or abs(acc["max"][0] - length) > 1e-4:
                fail(f"clip {name}: a channel covers {acc['min'][0]}..{acc['max'][0]}, "
                     f"not 0..{length}")
            if sampler.get("interpolation", "LINEAR") not in ("LINEAR", "STEP"):
                fail(f"clip {name}: interpolation {sampler['interpolation']}")


# ---------------------------------------------------------------- motion helpers


def wave(t, period, phase=0.0):
    """sin of the cycle position, phase in cycles."""
    return math.sin(2.0 * math.pi * (t / period + phase))


def lift(t, period, phase=0.0):
    """0..1 bump while the foot swings forward (second half of a sine step)."""
    return max(0.0, math.cos(2.0 * math.pi * (t / period + phase)))


def ease(x):
    x = min(max(x, 0.0), 1.0)
    return x * x * (3.0 - 2.0 * x)


def keys(t, table):
    """Eased value through [(time, value)] keys; tuples are eased component-wise."""
    if t <= table[0][0]:
        return table[0][1]
    for (t0, v0), (t1, v1) in zip(table, table[1:]):
        if t <= t1:
            a = ease((t - t0) / (t1 - t0)) if t1 > t0 else 1.0
            if isinstance(v0, tuple):
                return tuple(x + (y - x) * a for x, y in zip(v0, v1))
            return v0 + (v1 - v0) * a
    return table[-1][1]


def add(pose, bone, pitch=0.0, yaw=0.0, roll=0.0):
    p, y, r = pose.get(bone, (0.0, 0.0, 0.0))
    pose[bone] = (p + pitch, y + yaw, r + roll)


def add_root(pose, x=0.0, y=0.0, z=0.0):
    a, b, c = pose.get("Root.loc", (0.0, 0.0, 0.0))
    pose["Root.loc"] = (a + x, b + y, c + z)
