#!/usr/bin/env python3
"""Writes content/scenes/Zoo.json: every model of content/models/manifest.json on one lawn, creatures
playing a clip, for looking at the art in the game's own renderer:
    wildtrails --offscreen --scene Zoo --script shot.txt
Usage: tools/art/zoo.py [CLIP_INDEX]   (which clip each creature plays; default 0 = its first)."""
import json
import pathlib
import sys

root = pathlib.Path(__file__).resolve().parents[2]
manifest = json.loads((root / "content/models/manifest.json").read_text())
clip_index = int(sys.argv[1]) if len(sys.argv) > 1 else 0

creatures = sorted(k for k, v in manifest.items() if v.get("clips"))
props = sorted(k for k, v in manifest.items() if not v.get("clips"))


def placed(path, x, z, clip=None):
    name = pathlib.Path(path).stem.title().replace("_", "")
    obj = {"name": name, "position": [x, 0, z], "rotation": [0, 150, 0], "children": [{"template": path}]}
    if clip:
        obj["components"] = [{"type": "Animator", "clips": path, "defaultClip": clip}]
    return obj


objects = []
for i, path in enumerate(creatures):
    clips = [c["name"] for c in manifest[path]["clips"]]
    objects.append(placed(path, -9 + 2.6 * i, 0, clips[clip_index % len(clips)]))
for i, path in enumerate(props):
    row, col = divmod(i, 9)
    objects.append(placed(path, -10 + 2.5 * col, -4 - 4.0 * row))

scene = {"objects": [{"name": "World", "children": [
    {"name": "Main Camera", "position": [0, 9, 12], "rotation": [30, 0, 0],
     "components": [{"type": "Camera", "fieldOfView": 60, "near": 0.1, "far": 200}]},
    {"name": "Sun", "rotation": [50, 210, 0], "components": [{"type": "Sun"}]},
    {"name": "Lawn", "components": [{"type": "MeshRenderer", "mesh": {"shape": "plane", "width": 60, "depth": 60},
                                      "color": [0.45, 0.62, 0.3, 1]}]},
    {"name": "Models", "children": objects}]}]}
(root / "content/scenes/Zoo.json").write_text(json.dumps(scene, indent=1) + "\n")
print(f"{len(creatures)} creatures, {len(props)} props")
