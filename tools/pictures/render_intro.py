#!/usr/bin/env python3
"""Renders the first story's intro frames in the level's own world with the game's renderer.

For each shot of intro_shots.json it writes a scene with the level's terrain, water and scenery,
the shot's light, figures and camera, and runs the game offscreen with a script that takes the
screenshot over the drawn frame of the same name. A frame that cannot be rendered here (no
OpenGL ES) keeps its drawn picture, so the game always has every frame.

  render_intro.py GAME LEVEL_SCENE SHOTS FRAME_DIR SCENE_DIR
"""
import json
import math
import os
import subprocess
import sys
import tempfile

WORLD_PARTS = ("Terrain", "Tile", "Scenery")  # the level's landscape, without its stories


def landscape_of(level):
    world = next(o for o in level["objects"] if o.get("name") == "World")
    return {o["name"]: o for o in world["children"] if o.get("name") in WORLD_PARTS}


class Heights:
    """The terrain's height at a world point, as the game's terrain computes it."""

    def __init__(self, terrain, content_dir):
        t = next(c for c in terrain["components"] if c["type"] == "Terrain")
        with open(os.path.join(content_dir, t["heightMap"])) as f:
            hm = json.load(f)
        self.columns, self.rows, self.samples = hm["columns"], hm["rows"], hm["heights"]
        self.scale = t.get("heightScale", 8.0)
        self.cell = t.get("size", 64.0) / (self.columns - 1)
        self.base = terrain.get("position", [0, 0, 0])
        self.origin_x = -0.5 * (self.columns - 1) * self.cell
        self.origin_z = -0.5 * (self.rows - 1) * self.cell

    def at(self, x, z):
        gx = min(max((x - self.base[0] - self.origin_x) / self.cell, 0), self.columns - 1.001)
        gz = min(max((z - self.base[2] - self.origin_z) / self.cell, 0), self.rows - 1.001)
        c, r = int(gx), int(gz)
        fx, fz = gx - c, gz - r
        s = lambda cc, rr: self.samples[rr * self.columns + cc]
        top = s(c, r) * (1 - fx) + s(c + 1, r) * fx
        bottom = s(c, r + 1) * (1 - fx) + s(c + 1, r + 1) * fx
        return (top * (1 - fz) + bottom * fz) * self.scale + self.base[1]


def look_angles(eye, target):
    """Euler degrees (pitch, heading, 0) turning -Z from eye towards target; heading clockwise from above."""
    dx, dy, dz = (target[i] - eye[i] for i in range(3))
    heading = math.degrees(math.atan2(dx, -dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 3), round(heading, 3), 0]


def shot_scene(shot, parts, heights):
    cam = shot["camera"]
    cx, cz = cam["position"]
    eye = [cx, heights.at(cx, cz) + cam["height"], cz]
    tx, tz = cam["lookAt"]
    target = [tx, heights.at(tx, tz) + cam["lookHeight"], tz]
    sun = dict(shot["sun"])
    rotation = sun.pop("rotation")
    objects = [{"name": "Sun", "rotation": rotation, "components": [dict(type="Sun", **sun)]}]
    objects += [parts[name] for name in WORLD_PARTS if name in parts]
    # Figures stand where the shot puts them: at a world point, or `ahead` metres along the view
    # and `side` metres to its right; `turn` is their heading from the view's (180 faces the camera).
    view = [target[0] - eye[0], target[2] - eye[2]]
    length = math.hypot(*view)
    forward = [view[0] / length, view[1] / length]
    right = [-forward[1], forward[0]]
    view_heading = math.degrees(math.atan2(forward[0], -forward[1]))
    for i, fig in enumerate(shot["figures"]):
        if "at" in fig:
            x, z = fig["at"]
        else:
            x = eye[0] + forward[0] * fig["ahead"] + right[0] * fig.get("side", 0)
            z = eye[2] + forward[1] * fig["ahead"] + right[1] * fig.get("side", 0)
        heading = fig["heading"] if "heading" in fig else view_heading + fig.get("turn", 0)
        figure = {"name": "Figure%d" % (i + 1),
                  "position": [round(x, 3), round(heights.at(x, z) - fig.get("sink", 0.03), 3), round(z, 3)],
                  "rotation": [0, round(heading, 3), 0], "scale": fig.get("scale", 1.0)}
        if "clip" in fig:
            # A model file, held in the pose of its clip's first frames.
            figure["components"] = [{"type": "Animator", "clips": fig["model"], "defaultClip": fig["clip"]}]
            figure["children"] = [{"template": fig["model"]}]
        else:
            figure["template"] = fig["model"]
        objects.append(figure)
    objects.append({"name": "Main Camera", "position": eye, "rotation": look_angles(eye, target),
                    "components": [{"type": "Camera", "fieldOfView": cam.get("fieldOfView", 55), "near": 0.2, "far": 300}]})
    return {"objects": objects}


def render(game, content_dir, scene_name, out_png, width, height, log):
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "shot.txt")
        with open(script, "w") as f:
            f.write("until-scene %s 30\nframes 3\nscreenshot %s\n" % (scene_name, out_png))
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
        cmd = [game, "--offscreen", "--no-ads", "--data-dir", os.path.join(tmp, "data"), "--content-dir", content_dir,
               "--scene", scene_name, "--width", str(width), "--height", str(height), "--script", script]
        try:
            r = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=600)
        except (OSError, subprocess.TimeoutExpired) as e:
            log.write("%s: %s\n" % (scene_name, e))
            return False
        log.write("%s: exit %d\n%s" % (scene_name, r.returncode, r.stderr))
        return r.returncode == 0 and os.path.exists(out_png)


def main():
    game, level_path, shots_path, out_dir, scene_dir = sys.argv[1:6]
    with open(level_path) as f:
        level = json.load(f)
    with open(shots_path) as f:
        shots = json.load(f)
    parts = landscape_of(level)
    content_dir = os.path.dirname(os.path.dirname(os.path.abspath(level_path)))
    heights = Heights(parts["Terrain"], content_dir)
    os.makedirs(out_dir, exist_ok=True)
    os.makedirs(scene_dir, exist_ok=True)
    width, height = shots["width"], shots["height"]
    with open(os.path.join(scene_dir, "render.log"), "w") as log:
        for n, shot in enumerate(shots["shots"], 1):
            scene_name = "IntroShot%d" % n
            with open(os.path.join(scene_dir, scene_name + ".json"), "w") as f:
                json.dump(shot_scene(shot, parts, heights), f, indent=1)
            out_png = os.path.join(out_dir, shot["file"])
            shot_png = out_png + ".shot.png"
            if render(game, os.path.dirname(scene_dir), scene_name, shot_png, width, height, log):
                os.replace(shot_png, out_png)
            else:
                print("render_intro: %s keeps its drawn picture (see %s)" % (shot["file"], log.name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
