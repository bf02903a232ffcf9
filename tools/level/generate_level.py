#!/usr/bin/env python3
"""Writes the level scene (content/scenes/Level.json) from the story description in
tools/level/stories.json and the HUD's fragments in tools/level/fragments/.

The island is one height map shared by all ten stories; each story's content (spawn point,
obstacles, animals and their patrol points, items, landmines, finish zone or destination) sits
under World/Stories/StoryN, switched on by the level controller when the story starts. Positions
in the description are (x, z) on the ground: the generator finds the height itself.

Also written: the terrain's height map (content/models/island/heights.json) and the minimap's
picture of the island (content/models/island/map.png). The output is byte-for-byte the same on
every run, so the committed files can be checked against a fresh run:

    python3 tools/level/generate_level.py            # write the files
    python3 tools/level/generate_level.py --check    # exit 1 if a committed file is out of date
"""
import argparse
import json
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
CONTENT = os.path.join(REPO, "content")

LEVEL_SCENE = "scenes/Level.json"
HEIGHTS_FILE = "models/island/heights.json"
MAP_PICTURE = "models/island/map.png"

# What each kind of thing in a story is made from.
TEMPLATES = {
    "tree": "templates/props/tree.json",
    "roundTree": "templates/props/tree_round.json",
    "rock": "templates/props/rock.json",
    "crate": "templates/props/crate.json",
    "medicine": "templates/items/medicine.json",
    "reward": "templates/items/reward.json",
    "landmine": "templates/items/landmine.json",
    "deer": "templates/animals/deer.json",
    "goat": "templates/animals/goat.json",
    "rabbit": "templates/animals/rabbit.json",
    "crocodile": "templates/animals/crocodile.json",
    "flag": "templates/story/finish_flag.json",
    "home": "templates/story/home.json",
    "boat": "templates/story/boat.json",
    "sign": "templates/story/signpost.json",
    "pine": "templates/scenery/pine.json",
    "bush": "templates/scenery/bush.json",
    "boulder": "templates/scenery/boulder.json",
}
PARTNERS = {"lion": "templates/story/partner_lion.json", "wolf": "templates/story/partner_wolf.json"}
ANIMAL_NAMES = {"deer": "Deer", "goat": "Goat", "rabbit": "Rabbit", "crocodile": "Crocodile"}

# The stories whose second phase sends the player to a destination, and what waits there.
DESTINATION_STORIES = (5, 6, 7, 8, 10)
FINISH_STORIES = (1, 4)
# What each story's mission needs, so a description that cannot be won is refused.
NEEDS = {2: {"wood": 4, "rock": 3}, 3: {"hunt": 3}, 5: {"medicine": 2}, 6: {"hunt": 6},
         7: {"wood": 5, "rock": 3}, 8: {"medicine": 1}, 9: {"hunt": 3}, 10: {"medicine": 3, "hunt": 3}}

PATROL_RADIUS = 1.2       # trigger sphere of a patrol point [units]
ZONE_SIZE = [4, 3, 4]     # trigger box of a finish zone or destination [units]
SPAWN_LIFT = 0.05         # characters are placed this far above the ground [units]


class DescriptionError(Exception):
    pass


def num(x, places=3):
    """Rounded for the file; integral values without a fraction, and never a negative zero."""
    x = round(float(x), places) + 0.0
    return int(x) if x.is_integer() else x


def vec(*xs, places=3):
    return [num(x, places) for x in xs]


def smoothstep(e0, e1, x):
    t = min(max((x - e0) / (e1 - e0), 0.0), 1.0)
    return t * t * (3 - 2 * t)


# ---------------------------------------------------------------- the island

class Island:
    """The ground: rolling meadows ringed by mountains, a lake in the middle and a rocky upland
    in the north-west. Heights are world units; the water surface lies at waterLevel."""

    def __init__(self, d):
        self.size = float(d["size"])
        self.samples = int(d["samples"])
        self.water = float(d["waterLevel"])
        self.lake = d["lake"]
        self.rocky = d["rocky"]
        self.ring = d["mountains"]
        self.low, self.high = float(d["lowest"]), float(d["highest"])
        n = self.samples
        step = self.size / (n - 1)
        half = self.size / 2
        # The world height of every sample, row by row along +Z: what the terrain draws.
        self.heights = [[self.height(-half + c * step, -half + r * step) for c in range(n)] for r in range(n)]

    def height(self, x, z):
        h = 3.0 + 1.8 * math.sin(x * 0.05 + 1.0) * math.sin(z * 0.045 - 1.2) \
            + 0.55 * math.sin(x * 0.085 + 0.5) * math.cos(z * 0.07) \
            + 0.3 * math.sin(x * 0.19 + z * 0.13) + 0.2 * math.cos(z * 0.21 - x * 0.06)
        # Mountains close the island in, so nobody walks off its edge.
        edge = max(abs(x), abs(z))
        rise = smoothstep(self.ring["from"], self.ring["to"], edge)
        h += rise * (self.ring["height"] + 2.5 * math.sin(x * 0.23) * math.cos(z * 0.17))
        # The rocky upland: a raised patch of sharp bumps, painted rock where it is steep.
        rx, rz = self.rocky["center"]
        dist = math.hypot(x - rx, z - rz) / self.rocky["radius"]
        if dist < 1:
            fall = smoothstep(1.0, 0.45, dist)
            h += fall * (self.rocky["lift"] + self.rocky["bumps"] * abs(math.sin(x * 0.42) * math.cos(z * 0.37)))
        # The lake: an elliptic basin whose bed lies well below the water.
        cx, cz = self.lake["center"]
        ax, az = self.lake["radii"]
        q = ((x - cx) / ax) ** 2 + ((z - cz) / az) ** 2
        h += (self.lake["bed"] - h) * smoothstep(self.lake["shore"], 0.5, q)
        return min(max(h, self.low), self.high)

    def grid(self):
        """Heights of the samples scaled to 0..1, as the terrain's height map holds them."""
        return [[(h - self.low) / (self.high - self.low) for h in row] for row in self.heights]

    def ground(self, x, z):
        """The height the terrain draws at (x, z): bilinear between samples, as the engine does."""
        n = self.samples
        step = self.size / (n - 1)
        half = self.size / 2
        fx = min(max((x + half) / step, 0), n - 1.0001)
        fz = min(max((z + half) / step, 0), n - 1.0001)
        c, r = int(fx), int(fz)
        tx, tz = fx - c, fz - r

        def s(cc, rr):
            return self.heights[rr][cc]

        # Each cell is two triangles split along the diagonal from (c, r) to (c + 1, r + 1).
        if tx >= tz:
            return s(c, r) + (s(c + 1, r) - s(c, r)) * tx + (s(c + 1, r + 1) - s(c + 1, r)) * tz
        return s(c, r) + (s(c + 1, r + 1) - s(c, r + 1)) * tx + (s(c, r + 1) - s(c, r)) * tz

    def on_land(self, x, z, margin=0.25):
        return self.ground(x, z) > self.water + margin

    def in_water(self, x, z, depth=0.5):
        return self.ground(x, z) < self.water - depth

    def lake_rect(self):
        """The rectangle the water surface must cover: every sample below the water line, and a
        cell more, so no dry hollow shows at the lake's edge."""
        n = self.samples
        step = self.size / (n - 1)
        half = self.size / 2
        wet = [(-half + c * step, -half + r * step) for r in range(n) for c in range(n) if self.heights[r][c] < self.water]
        if not wet:
            raise DescriptionError("the island has no lake")
        x0, x1 = min(p[0] for p in wet) - 2 * step, max(p[0] for p in wet) + 2 * step
        z0, z1 = min(p[1] for p in wet) - 2 * step, max(p[1] for p in wet) + 2 * step
        return (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0

    def colour(self, x, z):
        h = self.ground(x, z)
        if h < self.water:
            deep = smoothstep(self.water, self.water - 4, h)
            return (int(60 - 30 * deep), int(130 - 50 * deep), int(190 - 40 * deep))
        e = 0.6
        slope = math.hypot(self.ground(x + e, z) - self.ground(x - e, z), self.ground(x, z + e) - self.ground(x, z - e)) / (2 * e)
        if slope > math.tan(math.radians(34)) or h > self.high - 4:
            return (133, 128, 120)
        if h < self.water + 0.8:
            return (219, 201, 143)
        shade = smoothstep(0, 6, h)
        return (int(90 + 20 * shade), int(148 - 10 * shade), int(62 + 5 * shade))


def write_png(width, height, pixel):
    """An 8-bit RGB PNG, written with nothing but zlib."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    return png


# ---------------------------------------------------------------- scene pieces

def comp(type_, **fields):
    c = {"type": type_}
    c.update(fields)
    return c


def obj(name, position=None, rotation=None, tag=None, active=None, components=None, children=None, **extra):
    o = {"name": name}
    if tag is not None:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = vec(*position)
    if rotation is not None and any(abs(a) > 1e-9 for a in rotation):
        o["rotation"] = vec(*rotation)
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def instance(template, name, position, heading=0.0, **overrides):
    o = {"template": template, "name": name, "position": vec(*position)}
    if abs(heading) > 1e-9:
        o["rotation"] = vec(0, heading, 0)
    o.update(overrides)
    return o


class Lcg:
    """A small fixed random sequence, so the scenery comes out the same on every run and machine."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (1664525 * self.state + 1013904223) & 0xFFFFFFFF
        return self.state / 2 ** 32

    def uniform(self, lo, hi):
        return lo + (hi - lo) * self.next()


class StoryBuilder:
    def __init__(self, island, number, d):
        self.island, self.number, self.d = island, number, d
        self.path = f"World/Stories/Story{number}"
        self.counts = {}
        self.used = []  # (x, z) of everything placed, to keep the scenery clear of the stories

    def where(self, xz, lift=0.0, kind="thing"):
        x, z = xz
        if not self.island.on_land(x, z, 0.05):
            raise DescriptionError(f"story {self.number}: the {kind} at ({x}, {z}) is not on land")
        self.used.append((x, z))
        return (x, self.island.ground(x, z) + lift, z)

    def trail(self):
        """The dirt trail the terrain paints along the story's route, as (x, z) points on land.
        Scenery is not kept off it, so the island's trees stay where the stories were scripted."""
        points = self.d.get("trail", [])
        if len(points) == 1:
            raise DescriptionError(f"story {self.number}: a trail needs at least two points")
        for x, z in points:
            if not self.island.on_land(x, z, 0.05):
                raise DescriptionError(f"story {self.number}: the trail point at ({x}, {z}) is not on land")
        return [vec(x, z) for x, z in points]

    def next_name(self, base):
        self.counts[base] = self.counts.get(base, 0) + 1
        return f"{base}{self.counts[base]}"

    def build(self):
        d = self.d
        kids = []
        spawn = self.where(d["spawn"], SPAWN_LIFT, "spawn point")
        kids.append(obj("SpawnPoint", spawn, (0, d["heading"], 0)))

        for kind in ("tree", "roundTree", "rock", "crate"):
            base = {"tree": "Tree", "roundTree": "Tree", "rock": "Rock", "crate": "Crate"}[kind]
            for entry in d.get(kind + "s", []):
                xz, heading = (entry[:2], entry[2]) if len(entry) > 2 else (entry, 0.0)
                kids.append(instance(TEMPLATES[kind], self.next_name(base), self.where(xz, 0, kind), heading))

        for kind in ("medicine", "reward", "landmine"):
            for xz in d.get(kind + ("s" if kind != "medicine" else ""), []):
                name = self.next_name({"medicine": "Medicine", "reward": "Reward", "landmine": "Landmine"}[kind])
                kids.append(instance(TEMPLATES[kind], name, self.where(xz, 0, kind)))

        for xz in d.get("signs", []):
            sign = self.where(xz[:2], 0, "signpost")
            kids.append(instance(TEMPLATES["sign"], self.next_name("Sign"), sign, xz[2] if len(xz) > 2 else 0.0))

        patrol = []
        for a in d.get("animals", []):
            kids.append(self.animal(a, patrol))
        if patrol:
            kids.append(obj("Patrol", children=patrol))

        if "finish" in d:
            kids.append(self.zone("FinishZone", d["finish"], active=True))
        if "destination" in d:
            dest = d["destination"]
            kids.append(self.zone("Destination", dest["at"], active=False))
            kids.extend(self.set_piece(dest))
        return obj(f"Story{self.number}", active=False, children=kids)

    def animal(self, a, patrol):
        kind = a["kind"]
        if kind not in ANIMAL_NAMES:
            raise DescriptionError(f"story {self.number}: unknown animal kind \"{kind}\"")
        name = self.next_name(ANIMAL_NAMES[kind])
        points = a["patrol"]
        if len(points) < 2:
            raise DescriptionError(f"story {self.number}: {name} needs at least two patrol points")
        water = kind == "crocodile"
        paths = []
        for i, xz in enumerate(points):
            x, z = xz
            if water and not self.island.in_water(x, z):
                raise DescriptionError(f"story {self.number}: {name}'s patrol point ({x}, {z}) is not in the lake")
            at = (x, self.island.water, z) if water else self.where(xz, 0, f"patrol point of {name}")
            point = f"{name}Point{chr(ord('A') + i)}"
            patrol.append(obj(point, at, components=[comp("SphereVolume", isTrigger=True, radius=PATROL_RADIUS)]))
            paths.append(f"{self.path}/Patrol/{point}")
        # Start between the points, never inside one: an animal must walk into its first point.
        sx = sum(p[0] for p in points) / len(points) + a.get("offset", [0, 0])[0]
        sz = sum(p[1] for p in points) / len(points) + a.get("offset", [0, 0])[1]
        if water:
            if not self.island.in_water(sx, sz):
                raise DescriptionError(f"story {self.number}: {name} would start out of the water")
            start = (sx, self.island.water, sz)
        else:
            start = self.where((sx, sz), 0, name)
        overrides = {"components": [comp("AnimalsAI", PatrollingPoints=paths)]}
        if "speed" in a:
            overrides["components"].append(comp("NavigationAgent", speed=a["speed"]))
        return instance(TEMPLATES[kind], name, start, a.get("heading", 0.0), **overrides)

    def zone(self, name, xz, active):
        at = self.where(xz, 0, name)
        return obj(name, at, tag="Complete", active=active, components=[
            comp("BoxVolume", isTrigger=True, size=ZONE_SIZE, center=[0, ZONE_SIZE[1] / 2, 0]),
            comp("MinimapMarker", color=[1, 0.85, 0.1, 1], size=12, shape="square")],
            children=[instance(TEMPLATES["flag"], "Flag", (0, 0, 0))])

    def set_piece(self, dest):
        """What waits at the destination: the injured partner, the home or the boat."""
        kind = dest["waiting"]
        x, z = dest["at"]
        ox, oz = dest.get("offset", [0, 0])
        heading = dest.get("heading", 0.0)
        if kind in PARTNERS:
            return [instance(PARTNERS[kind], "Partner", self.where((x + ox, z + oz), 0, "partner"), heading)]
        if kind == "home":
            return [instance(TEMPLATES["home"], "Home", self.where((x + ox, z + oz), 0, "home"), heading)]
        if kind == "boat":
            bx, bz = x + ox, z + oz
            if not self.island.in_water(bx, bz, 0.3):
                raise DescriptionError(f"story {self.number}: the boat at ({bx}, {bz}) is not on the water")
            return [instance(TEMPLATES["boat"], "Boat", (bx, self.island.water, bz), heading)]
        raise DescriptionError(f"story {self.number}: nothing is known of \"{kind}\" at the destination")

    def check_needs(self):
        need = NEEDS.get(self.number, {})
        have = {
            "wood": len(self.d.get("trees", [])) + len(self.d.get("roundTrees", [])),
            "rock": len(self.d.get("rocks", [])),
            "hunt": sum(1 for a in self.d.get("animals", []) if a["kind"] != "crocodile"),
            # Crates drop rewards only now and then; only sure items count.
            "medicine": len(self.d.get("medicine", [])) + len(self.d.get("rewards", [])),
        }
        for what, count in need.items():
            if have[what] <= count:
                raise DescriptionError(f"story {self.number}: needs more than {count} {what} (a spare), has {have[what]}")
        if self.number in FINISH_STORIES and "finish" not in self.d:
            raise DescriptionError(f"story {self.number}: needs a finish zone")
        if self.number in DESTINATION_STORIES and "destination" not in self.d:
            raise DescriptionError(f"story {self.number}: needs a destination")


def players(desc):
    """The characters: Players entry i is the template of player i, switched on by the level."""
    return [instance(p["template"], f"Player{i}", (0, 0, 0), active=False) for i, p in enumerate(desc)]


def scenery(island, desc, keep_clear):
    """The island's own trees, bushes and boulders, scattered where no story needs the room."""
    rng = Lcg(desc["seed"])
    half = island.size / 2 - 4
    placed = []
    out = []
    for kind, count in desc["counts"].items():
        made, tries = 0, 0
        while made < count and tries < count * 60:
            tries += 1
            x, z = rng.uniform(-half, half), rng.uniform(-half, half)
            h = island.ground(x, z)
            if h < island.water + 0.6 or h > desc["maxHeight"]:
                continue
            if any(math.hypot(x - ux, z - uz) < desc["clearance"] for ux, uz in keep_clear):
                continue
            if any(math.hypot(x - px, z - pz) < desc["spacing"] for px, pz in placed):
                continue
            placed.append((x, z))
            made += 1
            out.append(instance(TEMPLATES[kind], f"{kind.capitalize()}{made}", (x, h, z), rng.uniform(0, 360)))
    return obj("Scenery", children=out)


def read_fragment(name, root_name):
    path = os.path.join(HERE, "fragments", name)
    if not os.path.exists(path):
        raise DescriptionError(f"missing fragment {os.path.relpath(path, REPO)} (the HUD side of the level)")
    with open(path) as f:
        doc = json.load(f)
    root = doc["objects"][0] if isinstance(doc, dict) and "objects" in doc else doc
    if not isinstance(root, dict) or root.get("name") != root_name:
        raise DescriptionError(f"fragment {name}: expected one root object named \"{root_name}\"")
    return root


def find_component(o, type_):
    for c in o.get("components", []):
        if c.get("type") == type_:
            return c
    return None


def wire_game_manager(gm, stories):
    level = find_component(gm, "LevelManager")
    if level is None:
        raise DescriptionError("fragment game_manager.json: GameManager carries no LevelManager")
    level["Players"] = [f"World/Players/Player{i}" for i in range(3)]
    level["StoryContainer"] = "World/Stories"
    level["PlayerSpawnPoint"] = [f"World/Stories/Story{n}/SpawnPoint" for n in range(1, 11)]
    level["PlayerYAngle"] = [num(stories[str(n)]["heading"]) for n in range(1, 11)]
    for n in DESTINATION_STORIES:
        level[f"DestinationLevel{n}"] = f"World/Stories/Story{n}/Destination"


def wire_minimap(ui, island):
    """The minimap shows the island's picture; the HUD fragment leaves the world facts to us."""
    def walk(o):
        if o.get("name") == "MiniMapCircle" and o.get("children"):
            return o["children"][0]
        for c in o.get("children", []):
            found = walk(c)
            if found:
                return found
        return None
    holder = walk(ui)
    minimap = find_component(holder, "Minimap") if holder else None
    if minimap is not None:
        half = island.size / 2
        minimap["map"] = MAP_PICTURE
        minimap["worldMin"] = vec(-half, -half)
        minimap["worldMax"] = vec(half, half)


def world(island, desc):
    stories = desc["stories"]
    builders = []
    for n in range(1, 11):
        if str(n) not in stories:
            raise DescriptionError(f"story {n} is not described")
        b = StoryBuilder(island, n, stories[str(n)])
        b.check_needs()
        builders.append(b)
    story_objects = [b.build() for b in builders]
    keep_clear = [xz for b in builders for xz in b.used]

    cx, cz, w, d = island.lake_rect()
    sun = desc["sun"]
    return obj("World", children=[
        obj("Sun", rotation=sun["rotation"], components=[comp("Sun", **{k: v for k, v in sun.items() if k != "rotation"})]),
        obj("Terrain", (0, island.low, 0), components=[
            comp("Terrain", heightMap=HEIGHTS_FILE, size=num(island.size), heightScale=num(island.high - island.low),
                 waterLevel=num(island.water), trails=[t for t in (b.trail() for b in builders) if t]),
            comp("HeightFieldVolume"),
            comp("NavigationSurface", agentRadius=0.4, maxClimb=0.6, maxSlope=40)]),
        # The lake's surface: characters swim on it, the crocodile patrols it.
        obj("Tile", (cx, island.water, cz), components=[comp("WaterSurface", size=vec(w, d))]),
        # Grass and flowers for the eye only: one component draws them all, nothing collides with them.
        obj("Foliage", components=[comp("FoliageField", **desc["foliage"])]),
        scenery(island, desc["scenery"], keep_clear),
        obj("Players", components=[comp("StrikeHighlight")], children=players(desc["players"])),
        obj("Stories", children=story_objects),
    ])


def level_scene(desc, fragments=True):
    island = Island(desc["island"])
    if fragments:
        gm = read_fragment("game_manager.json", "GameManager")
        ui = read_fragment("hud.json", "UI")
    else:
        gm, ui = obj("GameManager"), obj("UI")
    if fragments:
        wire_game_manager(gm, desc["stories"])
        wire_minimap(ui, island)
    cam = desc["camera"]
    camera = obj("Main Camera", cam["position"], cam["rotation"], components=[
        comp("Camera", fieldOfView=cam["fieldOfView"], near=cam["near"], far=cam["far"]),
        comp("FollowCamera", height=1, distance=2.5),
        comp("SightLineFade")])
    return island, {"objects": [gm, ui, world(island, desc), camera]}


# ---------------------------------------------------------------- output

def dump_scene(doc):
    """One scene object per line, children indented below their parent: readable in a diff."""
    def one(o, depth):
        pad = "  " * depth
        head = {k: v for k, v in o.items() if k != "children"}
        text = pad + json.dumps(head, separators=(", ", ": "))[:-1]
        if "children" in o:
            inner = ",\n".join(one(c, depth + 1) for c in o["children"])
            text += (", " if len(head) else "") + '"children": [\n' + inner + "\n" + pad + "]"
        return text + "}"
    return '{"objects": [\n' + ",\n".join(one(o, 1) for o in doc["objects"]) + "\n]}\n"


def dump_heights(island):
    rows = island.grid()
    lines = ",\n".join("  " + ", ".join(f"{v:.4f}" for v in row) for row in rows)
    return ('{"columns": %d, "rows": %d, "heights": [\n' % (island.samples, island.samples)) + lines + "\n]}\n"


def map_png(island, side=256):
    half = island.size / 2
    step = island.size / side
    return write_png(side, side, lambda px, py: island.colour(-half + (px + 0.5) * step, -half + (py + 0.5) * step))


def outputs(desc, fragments=True):
    island, scene = level_scene(desc, fragments)
    return {
        LEVEL_SCENE: dump_scene(scene).encode(),
        HEIGHTS_FILE: dump_heights(island).encode(),
        MAP_PICTURE: map_png(island),
    }


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--stories", default=os.path.join(HERE, "stories.json"), help="the story description")
    ap.add_argument("--out", default=CONTENT, help="the content folder to write to")
    ap.add_argument("--check", action="store_true", help="compare with the files in --out instead of writing")
    ap.add_argument("--no-fragments", action="store_true",
                    help="leave GameManager and UI empty (the world alone, for trying out a layout)")
    args = ap.parse_args(argv)
    with open(args.stories) as f:
        desc = json.load(f)
    try:
        files = outputs(desc, fragments=not args.no_fragments)
    except DescriptionError as e:
        print(f"generate_level: {e}", file=sys.stderr)
        return 2
    stale = []
    for rel, data in files.items():
        path = os.path.join(args.out, rel)
        if args.check:
            old = open(path, "rb").read() if os.path.exists(path) else None
            if old != data:
                stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    if stale:
        print("generate_level: out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
