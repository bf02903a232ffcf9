"""Shared helpers of the model scripts: a clean deterministic scene, a painted colour atlas,
one material per model, mesh clean-up and the binary glTF export the game loads.

Run inside Blender (bpy). Blender works Z-up; the exporter turns it into +Y up, and a model
built facing Blender +Y ends up facing glTF -Z, which is the game's forward.
"""
import math
import os
import random
import sys

import bmesh
import bpy
import numpy as np

sys.path.insert(0, os.path.normpath(os.path.join(os.path.dirname(__file__), "..")))
from manifest import read_glb, write_glb  # noqa: E402  (shared container reader)

FPS = 40  # every clip time the game uses (0.125 s, 0.15 s, 0.35 s ...) is a whole frame at 40


def script_args():
    """Arguments after "--" on the Blender command line."""
    argv = sys.argv
    return argv[argv.index("--") + 1:] if "--" in argv else []


def reset_scene(seed=0):
    """Empty factory scene with fixed frame rate and units; seeds Python's generator."""
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.render.fps_base = 1.0
    scene.frame_start = 0
    scene.frame_end = 0
    scene.frame_current = 0
    scene.unit_settings.system = 'METRIC'
    scene.unit_settings.scale_length = 1.0
    random.seed(seed)
    return scene


def rng(seed):
    """Own generator per use, so one part's randomness never shifts another's."""
    return random.Random(seed)


def srgb(hex_or_tuple):
    """'#rrggbb' or (r, g, b) in 0..1 to an (r, g, b, 1) tuple."""
    if isinstance(hex_or_tuple, str):
        h = hex_or_tuple.lstrip("#")
        return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)) + (1.0,)
    c = tuple(hex_or_tuple)
    return c if len(c) == 4 else c + (1.0,)


def mix(a, b, t):
    return tuple(a[i] * (1.0 - t) + b[i] * t for i in range(len(a)))


class Atlas:
    """A square texture painted by code: a grid of named swatches, each a vertical gradient
    (dark at the bottom row, light at the top), plus free painting helpers.

    Faces get a swatch and each corner a shade t in 0..1, so one texture gives soft belly/back
    shading and every colour region of a model. u is kept away from swatch edges, so
    mip-mapping never bleeds one swatch into the next.
    """

    def __init__(self, size=512, grid=8):
        self.size = size
        self.grid = grid
        self.cell = size // grid
        self.pixels = np.zeros((size, size, 4), dtype=np.float32)
        self.pixels[..., 3] = 1.0
        self.slots = {}

    def swatch(self, name, dark, base, light=None, noise=0.0, seed=0):
        """Paints the next free cell: dark -> base -> light from bottom to top."""
        if name in self.slots:
            return name
        index = len(self.slots)
        if index >= self.grid * self.grid:
            raise ValueError(f"atlas full, cannot add swatch {name}")
        col, row = index % self.grid, index // self.grid
        self.slots[name] = (col, row)
        dark, base = srgb(dark), srgb(base)
        light = srgb(light) if light is not None else base
        c = self.cell
        t = (np.arange(c, dtype=np.float32) + 0.5) / c
        lo = np.clip(t * 2.0, 0.0, 1.0)[:, None]
        hi = np.clip(t * 2.0 - 1.0, 0.0, 1.0)[:, None]
        dark_v, base_v, light_v = (np.array(x[:3], dtype=np.float32) for x in (dark, base, light))
        rows = np.where(t[:, None] < 0.5, dark_v * (1 - lo) + base_v * lo,
                        base_v * (1 - hi) + light_v * hi)
        block = np.repeat(rows[:, None, :], c, axis=1)
        if noise > 0.0:
            gen = np.random.default_rng(seed + index)
            block = block * (1.0 + noise * (gen.random((c, c, 1), dtype=np.float32) - 0.5))
        y0, x0 = row * c, col * c
        self.pixels[y0:y0 + c, x0:x0 + c, :3] = np.clip(block, 0.0, 1.0)
        return name

    def uv(self, name, t):
        """Texture coordinate of shade t (0 dark .. 1 light) in the named swatch."""
        col, row = self.slots[name]
        t = round(min(max(t, 0.0), 1.0) * 1024.0) / 1024.0  # float noise in t stays out of the file
        inset = 0.12
        return ((col + 0.5) / self.grid,
                (row + inset + t * (1.0 - 2.0 * inset)) / self.grid)

    def fill_rect(self, x0, y0, x1, y1, colour):
        self.pixels[y0:y1, x0:x1, :] = srgb(colour)

    def soft_spot(self, cx, cy, radius, colour, hardness=0.6):
        """Round spot with a soft rim, blended over what is painted."""
        ys, xs = np.mgrid[0:self.size, 0:self.size]
        d = np.sqrt((xs + 0.5 - cx) ** 2 + (ys + 0.5 - cy) ** 2) / max(radius, 1e-6)
        a = np.clip((1.0 - d) / max(1.0 - hardness, 1e-3), 0.0, 1.0)[..., None]
        col = np.array(srgb(colour), dtype=np.float32)
        self.pixels[:] = self.pixels * (1 - a) + col * a

    def image(self, name):
        """The atlas as a packed Blender image (embedded as PNG on export)."""
        img = bpy.data.images.new(name, self.size, self.size, alpha=False)
        img.colorspace_settings.name = 'sRGB'
        img.pixels.foreach_set(self.pixels.ravel())
        img.file_format = 'PNG'
        img.pack()
        return img


def make_material(name, image, roughness=0.85):
    """One textured material: base colour from the atlas, matte."""
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    nodes = mat.node_tree.nodes
    bsdf = nodes.get("Principled BSDF")
    tex = nodes.new("ShaderNodeTexImage")
    tex.image = image
    tex.interpolation = 'Linear'
    mat.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Specular"].default_value = 0.2
    bsdf.inputs["Metallic"].default_value = 0.0
    return mat


def paint_faces(obj, atlas, face_swatch, corner_shade):
    """UVs into the atlas: face_swatch(face) -> swatch name, corner_shade(face, vert) -> t."""
    me = obj.data
    bm = bmesh.new()
    bm.from_mesh(me)
    layer = bm.loops.layers.uv.verify()
    for face in bm.faces:
        name = face_swatch(face)
        for loop in face.loops:
            loop[layer].uv = atlas.uv(name, corner_shade(face, loop.vert))
    bm.to_mesh(me)
    bm.free()


def set_active(obj):
    bpy.ops.object.select_all(action='DESELECT')
    obj.select_set(True)
    bpy.context.view_layer.objects.active = obj


def apply_modifiers(obj):
    set_active(obj)
    for mod in list(obj.modifiers):
        bpy.ops.object.modifier_apply(modifier=mod.name)


def join(objects, name):
    """Joins mesh objects into the first one, renamed."""
    objects = [o for o in objects if o is not None]
    bpy.ops.object.select_all(action='DESELECT')
    for o in objects:
        o.select_set(True)
    bpy.context.view_layer.objects.active = objects[0]
    if len(objects) > 1:
        bpy.ops.object.join()
    obj = bpy.context.view_layer.objects.active
    obj.name = name
    obj.data.name = name
    return obj


def triangle_count(obj):
    return sum(len(p.vertices) - 2 for p in obj.data.polygons)


def decimate_to(obj, max_triangles):
    """Collapse-decimates until the mesh fits the triangle budget (no-op if it already does)."""
    tris = triangle_count(obj)
    if tris <= max_triangles:
        return tris
    set_active(obj)
    mod = obj.modifiers.new("Decimate", 'DECIMATE')
    mod.decimate_type = 'COLLAPSE'
    mod.ratio = max_triangles / tris * 0.98
    mod.use_collapse_triangulate = True
    bpy.ops.object.modifier_apply(modifier=mod.name)
    return triangle_count(obj)


def triangulate(obj):
    set_active(obj)
    mod = obj.modifiers.new("Triangulate", 'TRIANGULATE')
    mod.quad_method = 'BEAUTY'
    mod.ngon_method = 'BEAUTY'
    bpy.ops.object.modifier_apply(modifier=mod.name)


def shade_smooth(obj, auto_angle=None):
    me = obj.data
    me.polygons.foreach_set("use_smooth", [True] * len(me.polygons))
    if auto_angle is not None:
        me.use_auto_smooth = True
        me.auto_smooth_angle = math.radians(auto_angle)


def export_glb(path, objects, animations=True, skins=True, root_name="Model",
               animation_extras=None):
    """Exports the given objects as a binary glTF (+Y up, embedded texture, no cameras or
    lights, deform bones only, one animation per action pushed on the armature's NLA), then
    tidies the node tree so the file has exactly one root node, named root_name.

    animation_extras(name) -> dict, if given, is stored as each animation's "extras"
    (the creatures record their loop flag there).
    Returns the glTF JSON document of the written file.
    """
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    bpy.ops.object.select_all(action='DESELECT')
    for o in objects:
        o.select_set(True)
    bpy.context.view_layer.objects.active = objects[0]
    bpy.ops.export_scene.gltf(
        filepath=path,
        check_existing=False,
        export_format='GLB',
        use_selection=True,
        export_yup=True,
        export_apply=False,
        export_texcoords=True,
        export_normals=True,
        export_tangents=False,
        export_colors=False,
        export_materials='EXPORT',
        export_image_format='AUTO',
        export_cameras=False,
        export_lights=False,
        export_extras=False,
        export_animations=animations,
        export_frame_range=False,
        export_frame_step=1,
        export_force_sampling=True,
        export_nla_strips=True,
        export_def_bones=True,
        export_optimize_animation_size=False,
        export_anim_single_armature=True,
        export_reset_pose_bones=True,
        export_current_frame=False,
        export_skins=skins,
        export_all_influences=False,
        export_morph=False,
    )
    doc, binary = read_glb(path)
    binary = bytearray(binary)
    _single_root(doc, root_name)
    _exact_unit_scales(doc, binary)
    _canonical_vertex_order(doc, binary)
    if animation_extras:
        for anim in doc.get("animations", []):
            anim["extras"] = animation_extras(anim["name"])
    doc["asset"] = {"version": "2.0", "generator": "Wild Trails art scripts"}
    write_glb(path, doc, binary)
    return doc


_COMPONENTS = {5121: "<u1", 5123: "<u2", 5125: "<u4", 5126: "<f4"}
_WIDTHS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}


def _accessor_view(doc, binary, index):
    """(byte start, numpy array) of a tightly packed accessor."""
    acc = doc["accessors"][index]
    view = doc["bufferViews"][acc["bufferView"]]
    dtype = np.dtype(_COMPONENTS[acc["componentType"]])
    width = _WIDTHS[acc["type"]]
    if view.get("byteStride", 0) not in (0, dtype.itemsize * width):
        raise RuntimeError("export: interleaved accessors are not expected")
    start = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
    n = acc["count"] * width
    data = np.frombuffer(bytes(binary[start:start + n * dtype.itemsize]), dtype=dtype)
    return start, data.reshape(acc["count"], width).copy()


def _smooth_normals(positions, tris, old_normals, same=0.9995):
    """Corner-angle weighted vertex normals, summed in float64 over the triangles that share
    the vertex's position and its normal as exported (so flat and creased faces stay as the
    exporter split them, while copies made only for UV seams agree). Deterministic."""
    p = positions.astype(np.float64)
    old = old_normals.astype(np.float64)
    corners = tris.reshape(-1)
    fn = np.cross(p[tris[:, 1]] - p[tris[:, 0]], p[tris[:, 2]] - p[tris[:, 0]])
    fn /= np.maximum(np.linalg.norm(fn, axis=1, keepdims=True), 1e-20)
    angle = np.zeros(len(corners))
    for k in range(3):
        a = p[tris[:, (k + 1) % 3]] - p[tris[:, k]]
        b = p[tris[:, (k + 2) % 3]] - p[tris[:, k]]
        cos = np.sum(a * b, axis=1) / np.maximum(
            np.linalg.norm(a, axis=1) * np.linalg.norm(b, axis=1), 1e-20)
        angle[k::3] = np.arccos(np.clip(cos, -1.0, 1.0))
    contrib = np.repeat(fn, 3, axis=0) * angle[:, None]
    _, group = np.unique(np.round(p, 6), axis=0, return_inverse=True)
    group = group.reshape(-1)
    corner_group = group[corners]
    order = np.argsort(corner_group, kind="stable")
    bounds = np.searchsorted(corner_group[order], np.arange(group.max() + 2))
    out = old.copy()
    for v in range(len(p)):
        cs = order[bounds[group[v]]:bounds[group[v] + 1]]
        mask = old[corners[cs]] @ old[v] > same
        n = contrib[cs[mask]].sum(axis=0)
        length = np.linalg.norm(n)
        if length > 1e-12:
            out[v] = n / length
    # summation order still leaves ~1e-17 residues (on axis-aligned normals): round them away
    return (np.round(out, 7) + 0.0).astype(np.float32)  # + 0.0 also turns -0.0 into 0.0


def _canonical_vertex_order(doc, binary):
    """Blender sums vertex normals on several threads, so their last bits vary from run to
    run and the exporter's vertex order with them. Normals are recomputed in double
    precision, then vertices and triangles sorted, so the same model gives the same bytes
    every time."""
    for mesh in doc.get("meshes", []):
        for prim in mesh["primitives"]:
            if "indices" not in prim or prim.get("mode", 4) != 4:
                continue
            attrs = sorted(prim["attributes"].items())
            arrays = {name: _accessor_view(doc, binary, acc) for name, acc in attrs}
            istart, idx = _accessor_view(doc, binary, prim["indices"])
            if "NORMAL" in arrays:
                start, n = arrays["NORMAL"]
                arrays["NORMAL"] = (start, _smooth_normals(arrays["POSITION"][1],
                                                           idx.reshape(-1, 3), n))
            keys = [arrays["POSITION"][1]] + [arrays[k][1] for k, _ in attrs if k != "POSITION"]
            columns = np.concatenate([k.astype(np.float64) for k in keys], axis=1)
            order = np.lexsort(columns.T[::-1])
            new_index = np.empty_like(order)
            new_index[order] = np.arange(len(order))
            for name, (start, data) in arrays.items():
                out = data[order]
                binary[start:start + out.nbytes] = out.tobytes()
            tris = new_index[idx.reshape(-1, 3)]
            # rotate each triangle to start at its smallest index (winding kept), then sort
            first = np.argmin(tris, axis=1)
            rows = np.arange(len(tris))[:, None]
            tris = tris[rows, (first[:, None] + np.arange(3)[None, :]) % 3]
            tris = tris[np.lexsort(tris.T[::-1])]
            out = tris.astype(idx.dtype).reshape(-1)
            binary[istart:istart + out.nbytes] = out.tobytes()


def _accessor_floats(doc, binary, index):
    """(offset, count) of a tightly packed float accessor inside the binary chunk."""
    acc = doc["accessors"][index]
    view = doc["bufferViews"][acc["bufferView"]]
    if acc["componentType"] != 5126 or view.get("byteStride", 0) not in (0, 4 * _width(acc)):
        raise RuntimeError("export: unexpected accessor layout")
    start = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
    return start, acc["count"] * _width(acc)


def _width(acc):
    return {"SCALAR": 1, "VEC3": 3, "VEC4": 4}[acc["type"]]


def _exact_unit_scales(doc, binary):
    """Rest and animated scales must be exactly 1: the exporter leaves float noise
    (0.99999994) from matrix decomposition; anything further from 1 is a modelling fault."""
    for node in doc["nodes"]:
        if "scale" in node:
            if max(abs(v - 1.0) for v in node["scale"]) > 1e-4:
                raise RuntimeError(f"export: node {node.get('name')} has scale {node['scale']}")
            del node["scale"]
    for anim in doc.get("animations", []):
        for ch in anim["channels"]:
            if ch["target"]["path"] != "scale":
                continue
            out = anim["samplers"][ch["sampler"]]["output"]
            start, n = _accessor_floats(doc, binary, out)
            values = np.frombuffer(bytes(binary[start:start + 4 * n]), dtype="<f4")
            if np.max(np.abs(values - 1.0)) > 1e-4:
                raise RuntimeError(f"export: animation {anim.get('name')} scales a node")
            binary[start:start + 4 * n] = np.ones(n, dtype="<f4").tobytes()
            acc = doc["accessors"][out]
            if "min" in acc:
                acc["min"] = [1.0] * len(acc["min"])
                acc["max"] = [1.0] * len(acc["max"])


def _single_root(doc, root_name):
    scene = doc["scenes"][doc.get("scene", 0)]
    roots = scene["nodes"]
    main = [i for i in roots if doc["nodes"][i].get("name") == root_name]
    if not main:
        if len(roots) != 1:
            raise RuntimeError(f"export: no root node named {root_name}")
        doc["nodes"][roots[0]]["name"] = root_name
        main = roots[:1]
    keep = main[0]
    for i in roots:
        if i != keep:
            node = doc["nodes"][i]
            if any(k in node for k in ("translation", "rotation", "scale", "matrix")) and "skin" not in node:
                raise RuntimeError(f"export: extra root node {node.get('name')} has a transform")
            for k in ("translation", "rotation", "scale", "matrix"):
                node.pop(k, None)
            doc["nodes"][keep].setdefault("children", []).append(i)
    scene["nodes"] = [keep]
