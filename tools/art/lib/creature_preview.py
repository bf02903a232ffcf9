"""Preview sheet of an exported creature: loads the .glb back (so the file itself is what is
seen), poses it at chosen clip times and renders a strip of views into one PNG.

blender -b --factory-startup --python tools/art/lib/creature_preview.py -- model.glb out.png \
    Idle:0 Walk_Forward:0.25 [...]   (clip:time, optional :side / :front / :back / :top / :face view suffix)
"""
import math
import os
import sys

import bpy
import numpy as np
from mathutils import Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

W, H = 420, 320


def setup(glb):
    common.reset_scene()
    if not hasattr(np, "bool"):
        np.bool = bool  # the importer still uses the alias newer numpy dropped
    bpy.ops.import_scene.gltf(filepath=glb)
    scene = bpy.context.scene
    scene.render.engine = 'BLENDER_WORKBENCH'
    shading = scene.display.shading
    shading.light = 'STUDIO'
    shading.color_type = 'TEXTURE'
    shading.show_shadows = True
    shading.show_cavity = False
    scene.display.render_aa = '8'
    scene.render.resolution_x = W
    scene.render.resolution_y = H
    scene.render.film_transparent = False
    world = bpy.data.worlds.new("World")
    scene.world = world
    world.color = (0.55, 0.62, 0.7)
    # ground plate
    bpy.ops.mesh.primitive_plane_add(size=8, location=(0, 0, 0))
    cam_data = bpy.data.cameras.new("Cam")
    cam = bpy.data.objects.new("Cam", cam_data)
    scene.collection.objects.link(cam)
    scene.camera = cam
    arm = next(o for o in scene.objects if o.type == 'ARMATURE')
    return scene, arm, cam


def size_of(scene):
    pts = []
    for o in scene.objects:
        if o.type == 'MESH' and o.name != "Plane":
            pts += [o.matrix_world @ Vector(c) for c in o.bound_box]
    lo = Vector((min(p.x for p in pts), min(p.y for p in pts), min(p.z for p in pts)))
    hi = Vector((max(p.x for p in pts), max(p.y for p in pts), max(p.z for p in pts)))
    return lo, hi


def aim(cam, target, direction, dist):
    cam.location = target + direction.normalized() * dist
    cam.rotation_euler = (target - cam.location).to_track_quat('-Z', 'Y').to_euler()


def main():
    args = common.script_args()
    glb, out, shots = args[0], args[1], args[2:]
    scene, arm, cam = setup(glb)
    lo, hi = size_of(scene)
    span = max((hi - lo).length, 0.5)
    centre = Vector((0, 0, (hi.z - lo.z) * 0.45 + lo.z))
    cam.data.lens = 50
    tiles = []
    for i, shot in enumerate(shots):
        bits = shot.split(":")
        clip, t = bits[0], float(bits[1])
        view = bits[2] if len(bits) > 2 else "three"
        action = bpy.data.actions.get(clip) or bpy.data.actions.get(clip + "_Model")
        if arm.animation_data is None:
            arm.animation_data_create()
        arm.animation_data.use_nla = False
        arm.animation_data.action = action
        frame = t * scene.render.fps
        scene.frame_set(int(math.floor(frame)), subframe=frame - math.floor(frame))
        dirs = {"three": Vector((1.1, 1.3, 0.55)), "side": Vector((1, 0, 0.15)),
                "front": Vector((0, 1, 0.2)), "back": Vector((-0.6, -1, 0.5)),
                "top": Vector((0.2, 0.1, 1))}
        if view == "face":
            head = arm.matrix_world @ arm.pose.bones["Head"].head
            aim(cam, head, Vector((0.7, 1.2, 0.35)), span * 0.45)
        else:
            aim(cam, centre, dirs[view], span * 1.25)
        path = os.path.join(os.path.dirname(out) or ".", f".preview_{i}.png")
        scene.render.filepath = path
        bpy.ops.render.render(write_still=True)
        img = bpy.data.images.load(path)
        px = np.array(img.pixels[:], dtype=np.float32).reshape(H, W, 4)
        tiles.append(px)
        bpy.data.images.remove(img)
        os.remove(path)
    cols = min(len(tiles), 3)
    rows = (len(tiles) + cols - 1) // cols
    sheet = np.ones((rows * H, cols * W, 4), dtype=np.float32)
    for i, px in enumerate(tiles):
        r, c = i // cols, i % cols
        y0 = (rows - 1 - r) * H
        sheet[y0:y0 + H, c * W:(c + 1) * W] = px
    img = bpy.data.images.new("Sheet", cols * W, rows * H)
    img.pixels.foreach_set(sheet.ravel())
    img.filepath_raw = out
    img.file_format = 'PNG'
    img.save()


main()
