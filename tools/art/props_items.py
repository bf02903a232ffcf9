"""Pick-ups and the mine: the first-aid kit and the basket of berries (both centred on the
origin, since their template spins and bobs a parent object), and the landmine on the ground.

blender -b --factory-startup --python tools/art/props_items.py -- content/models/items [--preview DIR]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lib.props_kit import (G, PaintedAtlas, Part, Prop, arc, blob, box, lathe,  # noqa: E402
                           run, top_shade, tube)

TILES = [
    ("kit", "flat", {"colour": "#f4f1ea", "vary": 0.04}),
    ("red", "flat", {"colour": "#d42a24", "vary": 0.05}),
    ("wicker", "wicker", {"light": "#d9a95c", "dark": "#8c6030", "n": 6}),
    ("rim", "wood", {"light": "#8a5a30", "dark": "#5c3819", "stripes": 3}),
    ("berry_red", "flat", {"colour": "#c8203e", "vary": 0.1}),
    ("berry_purple", "flat", {"colour": "#6a1f5c", "vary": 0.1}),
    ("berry_blue", "flat", {"colour": "#3b4fa8", "vary": 0.1}),
    ("apple", "flat", {"colour": "#e0452a", "vary": 0.15}),
    ("leaf", "leaves", {"light": "#7cc045", "dark": "#3f8a2a"}),
    ("olive", "metal", {"light": "#5f6a42", "dark": "#3c4429"}),
    ("olive_dark", "metal", {"light": "#3e4530", "dark": "#262b1c"}),
    ("trigger", "flat", {"colour": "#ff2a1a", "vary": 0.04}),
    ("steel", "metal", {"light": "#a5abb3", "dark": "#6a7078"}),
]


def atlas():
    return PaintedAtlas("items_atlas", 256, 4, TILES, seed=53)


def shiny(co, n):
    """Round fruit: darker underneath, a bright cap where the light falls."""
    return 0.62 + 0.26 * max(n.z, 0.0) + 0.12 * max(n.z, 0.0) ** 8


def build_medicine():
    prop = Prop("medicine", atlas())
    w, d, h = 0.5, 0.3, 0.36  # template size: x, z (depth), y (height)
    parts = [Part(box((w, d, h), bevel=0.05, segments=3), "kit",
                  shade=lambda co, n: 0.8 + 0.12 * max(n.z, 0.0) + 0.08 * co.z / 0.18)]
    # A red cross on the front and the back, standing a little proud of the faces.
    for y in (d / 2, -d / 2):
        parts.append(Part(box((0.26, 0.03, 0.08), bevel=0.01), "red").place((0, y, 0)))
        parts.append(Part(box((0.08, 0.03, 0.26), bevel=0.01), "red").place((0, y, 0)))
    # A red band round the lid seam, two latches and the carrying handle.
    parts.append(Part(box((w + 0.012, d + 0.012, 0.035), bevel=0.012, segments=2), "red")
                 .place((0, 0, 0.145)))
    for x in (-0.16, 0.16):
        parts.append(Part(box((0.05, 0.02, 0.06), bevel=0.006), "steel").place((x, d / 2 + 0.01, 0.145)))
    handle = tube(arc((0, 0, h / 2 - 0.01), 0.1, 0, 180, 8, 'xz'), 0.022, 6)
    parts.append(Part(handle, "red", uv='box').place(scale=(1, 1, 0.75)))
    prop.node("Kit", parts, smooth_angle=45)
    return prop


def build_reward():
    prop = Prop("reward", atlas())
    # Basket (the template's basket and rim, 0.05 m below the spinning parent's origin).
    prof = [(0, 0.04), (0.25, 0.04), (0.27, 0.06), (0.24, -0.1), (0.19, -0.16), (0, -0.16)]
    basket = Part(lathe(prof, 12, wobble=0.02, seed=1), "wicker", uv='cyl',
                  shade=top_shade(-0.16, 0.06, 0.65, 1.0, 1.0))
    rim = Part(tube(arc((0, 0, 0.06), 0.27, 0, 360, 12, 'xy')[:-1], 0.024, 5, closed=True), "rim")
    handle = Part(tube(arc((0, 0, 0.06), 0.26, 0, 180, 10, 'yz'), 0.018, 5), "rim")
    parts = [basket, rim, handle]
    # Berries heaped in the basket, today's six in their places and more between them.
    fruit = [((0, 0.17, 0), 0.09, "berry_red"), ((0.12, 0.12, 0.05), 0.085, "berry_purple"),
             ((-0.1, 0.12, 0.08), 0.085, "berry_red"), ((0.05, 0.12, -0.12), 0.08, "berry_blue"),
             ((-0.08, 0.14, -0.08), 0.085, "berry_purple"), ((0.02, 0.25, 0.02), 0.08, "berry_red"),
             ((0.15, 0.1, -0.08), 0.07, "berry_blue"), ((-0.16, 0.09, -0.02), 0.07, "berry_red"),
             ((0.06, 0.1, 0.17), 0.07, "berry_blue"), ((-0.04, 0.1, 0.17), 0.065, "berry_purple")]
    for i, (pos, r, tile) in enumerate(fruit):
        berry = Part(blob(r * 0.85, 2, 0.015, 2.0, seed=i), tile, uv='box', shade=shiny)
        parts.append(berry.place(G(*pos) + G(0, -0.04, 0)))
    apple = Part(blob(0.11, 2, 0.04, 1.5, seed=30, squash=(1, 1, 0.9)), "apple", uv='box', shade=shiny)
    parts.append(apple.place(G(-0.1, 0.1, 0.0)))
    stalk = Part(lathe([(0, 0.05), (0.008, 0.05), (0.01, 0.0), (0, 0.0)], 4), "rim")
    parts.append(stalk.place(G(-0.1, 0.19, 0.0), (0, 15, 0)))
    for i, (pos, yaw, tilt) in enumerate([((0.12, 0.2, 0.1), 30, 20), ((-0.14, 0.19, -0.1), 200, 25),
                                          ((0.16, 0.16, -0.1), 300, 15)]):
        leaf = Part(lathe([(0, 0.0), (0.05, 0.004), (0, 0.008)], 6), "leaf", uv='xy',
                    shade=lambda co, n: 0.9 + 0.1 * max(n.z, 0))
        parts.append(leaf.place(G(*pos), (tilt, 0, yaw), scale=(1.9, 1.0, 1.0)))
    prop.node("Basket", parts, smooth_angle=60)
    return prop


def build_landmine():
    prop = Prop("landmine", atlas())
    plate = [(0, 0.1), (0.28, 0.1), (0.32, 0.085), (0.345, 0.05), (0.34, 0.01), (0.31, 0.0), (0, 0.0)]
    parts = [Part(lathe(plate, 16), "olive", uv='xy', shade=top_shade(0, 0.1, 0.7, 1.0, 1.1))]
    ring = [(0, 0.125), (0.18, 0.125), (0.22, 0.115), (0.23, 0.095), (0, 0.095)]
    parts.append(Part(lathe(ring, 16), "olive_dark", uv='xy'))
    trigger = Part(blob(0.08, 2, 0.0, 1, seed=0, squash=(1, 1, 0.8)), "trigger", uv='box',
                   shade=lambda co, n: 0.75 + 0.25 * max(n.z, 0.0) ** 6)
    parts.append(trigger.place((0, 0, 0.13)))
    for i in range(8):  # bolts round the rim
        a = 2 * math.pi * (i + 0.5) / 8
        bolt = Part(lathe([(0, 0.016), (0.018, 0.012), (0.02, 0.0), (0, 0.0)], 6), "steel", uv='xy')
        parts.append(bolt.place((0.255 * math.cos(a), 0.255 * math.sin(a), 0.1)))
    prop.node("Landmine", parts, smooth_angle=40)
    return prop


if __name__ == "__main__":
    run("items", [("medicine", build_medicine), ("reward", build_reward),
                  ("landmine", build_landmine)])
