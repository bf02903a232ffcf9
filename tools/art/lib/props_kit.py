"""Building blocks of the prop models: painted family atlases, mesh parts made in bmesh
(boxes, lathes, blobs, tiers), texture coordinates and vertex shading, merging parts into the
named nodes the game animates, the export of one prop file and a preview render.

Parts are written in Blender space (Z up, the prop's front towards +Y); the exporter turns that
into +Y up with the front towards -Z. `G(x, y, z)` turns a position read from a scene template
(Y up) into Blender space, so sizes and pivots can be copied from the templates as they are.
"""
import math
import os
import sys

import bmesh
import bpy
import numpy as np
from mathutils import Euler, Matrix, Vector, noise

sys.path.insert(0, os.path.normpath(os.path.join(os.path.dirname(__file__), "..")))
from lib import common  # noqa: E402
from manifest import read_glb, write_glb  # noqa: E402


def G(x, y, z):
    """Template (Y up, front -Z) position to Blender space."""
    return Vector((x, -z, y))


def srgb_to_linear(c):
    return tuple(((v + 0.055) / 1.055) ** 2.4 if v > 0.04045 else v / 12.92 for v in c[:3])


# ----------------------------------------------------------------------------------------------
# Painted atlas

def _value_noise(h, w, cells_y, cells_x, gen):
    """Tileable value noise of h x w pixels from a cells_y x cells_x random lattice."""
    grid = gen.random((cells_y, cells_x)).astype(np.float32)
    ys = np.arange(h, dtype=np.float32) * cells_y / h
    xs = np.arange(w, dtype=np.float32) * cells_x / w
    y0 = np.floor(ys).astype(int)
    x0 = np.floor(xs).astype(int)
    fy = ys - y0
    fx = xs - x0
    fy = fy * fy * (3 - 2 * fy)
    fx = fx * fx * (3 - 2 * fx)
    y1 = (y0 + 1) % cells_y
    x1 = (x0 + 1) % cells_x
    y0 %= cells_y
    x0 %= cells_x
    a = grid[np.ix_(y0, x0)]
    b = grid[np.ix_(y0, x1)]
    c = grid[np.ix_(y1, x0)]
    d = grid[np.ix_(y1, x1)]
    top = a + (b - a) * fx[None, :]
    bot = c + (d - c) * fx[None, :]
    return top + (bot - top) * fy[:, None]


def fbm(h, w, cells_y, cells_x, gen, octaves=3):
    total = np.zeros((h, w), dtype=np.float32)
    amp, norm = 1.0, 0.0
    for i in range(octaves):
        total += amp * _value_noise(h, w, cells_y * 2 ** i, cells_x * 2 ** i, gen)
        norm += amp
        amp *= 0.5
    return total / norm


def _rgb(c):
    return np.array(common.srgb(c)[:3], dtype=np.float32)


def _lerp(a, b, t):
    return a[None, None, :] * (1 - t[..., None]) + b[None, None, :] * t[..., None]


class Painters:
    """Tile painters: each returns an (h, w, 3) sRGB array. Rows run bottom to top (v up)."""

    @staticmethod
    def flat(h, w, gen, colour, vary=0.06):
        n = fbm(h, w, 4, 4, gen)
        return _lerp(_rgb(colour) * (1 - vary), _rgb(colour) * (1 + vary), n)

    @staticmethod
    def wood(h, w, gen, light, dark, stripes=7):
        """Long grain along v, warped by noise, with a few knots."""
        warp = fbm(h, w, 3, 2, gen)
        xs = np.linspace(0, 1, w, dtype=np.float32)[None, :]
        grain = 0.5 + 0.5 * np.sin((xs * stripes + warp * 2.2) * 2 * math.pi)
        fine = fbm(h, w, 2, 24, gen, 2)
        t = np.clip(0.55 * grain ** 3 + 0.45 * fine, 0, 1)
        return _lerp(_rgb(light), _rgb(dark), t)

    @staticmethod
    def endgrain(h, w, gen, light, dark, rings=5):
        ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
        r = np.hypot(xs / w - 0.5, ys / h - 0.5) * 2
        warp = fbm(h, w, 4, 4, gen) * 0.25
        t = (0.5 + 0.5 * np.sin((r + warp) * rings * 2 * math.pi)) ** 2 * 0.6
        t += np.clip((r - 0.82) * 6, 0, 1)  # bark rim
        return _lerp(_rgb(light), _rgb(dark), np.clip(t, 0, 1))

    @staticmethod
    def bark(h, w, gen, light, dark):
        """Vertical fissures: dark grooves where stretched noise dips."""
        n = fbm(h, w, 2, 9, gen)
        grooves = np.clip((0.45 - n) * 5, 0, 1)
        speck = fbm(h, w, 16, 16, gen, 2)
        t = np.clip(grooves * 0.8 + (1 - speck) * 0.35, 0, 1)
        return _lerp(_rgb(light), _rgb(dark), t)

    @staticmethod
    def rock(h, w, gen, light, dark, speck=0.03):
        n = fbm(h, w, 4, 4, gen, 4)
        out = _lerp(_rgb(dark), _rgb(light), np.clip(n * 1.4 - 0.2, 0, 1))
        dots = gen.random((h, w))
        out[dots < speck] *= 0.72
        out[dots > 1 - speck] = np.minimum(out[dots > 1 - speck] * 1.25, 1)
        return out

    @staticmethod
    def veins(h, w, gen, light, dark, vein):
        """Rock with light cracks: thin ridges of the noise's zero crossings."""
        out = Painters.rock(h, w, gen, light, dark)
        n = fbm(h, w, 3, 3, gen, 3) - 0.5
        line = np.clip(1 - np.abs(n) * 28, 0, 1)
        return out * (1 - line[..., None]) + _rgb(vein)[None, None, :] * line[..., None]

    @staticmethod
    def leaves(h, w, gen, light, dark):
        """Leaf clusters: soft blotches with small bright leaf spots."""
        n = fbm(h, w, 5, 5, gen, 3)
        out = _lerp(_rgb(dark), _rgb(light), np.clip(n * 1.6 - 0.3, 0, 1))
        spots = fbm(h, w, 24, 24, gen, 1)
        bright = np.clip((spots - 0.72) * 6, 0, 1)[..., None]
        return np.minimum(out * (1 + 0.35 * bright), 1)

    @staticmethod
    def metal(h, w, gen, light, dark):
        streak = fbm(h, w, 1, 30, gen, 2)
        ys = np.linspace(0, 1, h, dtype=np.float32)[:, None] * np.ones((1, w), np.float32)
        return _lerp(_rgb(dark), _rgb(light), np.clip(0.25 + 0.5 * ys + 0.3 * (streak - 0.5), 0, 1))

    @staticmethod
    def edge_metal(h, w, gen, light, dark, bright):
        """Forged metal darkening away from a polished edge at the right (u = 1)."""
        out = Painters.metal(h, w, gen, light, dark)
        u = np.linspace(0, 1, w, dtype=np.float32)[None, :] * np.ones((h, 1), np.float32)
        t = np.clip((u - 0.72) * 5, 0, 1)
        return _lerp(np.zeros(3, np.float32), _rgb(bright), t) + out * (1 - t[..., None])

    @staticmethod
    def boards(h, w, gen, light, dark, rows=5, gap=(0.22, 0.14, 0.08)):
        """Horizontal boards with dark gaps; each board its own shade and grain."""
        out = np.zeros((h, w, 3), np.float32)
        edges = np.linspace(0, h, rows + 1).astype(int)
        for i in range(rows):
            y0, y1 = edges[i], edges[i + 1]
            shade = 0.85 + 0.3 * gen.random()
            grain = Painters.wood(y1 - y0, w, gen, light, dark, stripes=3)
            out[y0:y1] = np.clip(grain * shade, 0, 1)
            out[y0:min(y0 + max(1, h // 64), y1)] = _rgb(gap)
        return out

    @staticmethod
    def shingles(h, w, gen, light, dark, rows=6, cols=5):
        out = np.zeros((h, w, 3), np.float32)
        rh = h / rows
        for r in range(rows):
            y0, y1 = int(r * rh), int((r + 1) * rh)
            off = (r % 2) * 0.5
            for c in range(-1, cols + 1):
                x0 = int((c + off) * w / cols)
                x1 = int((c + 1 + off) * w / cols)
                xa, xb = max(x0, 0), min(x1, w)
                if xb <= xa:
                    continue
                col = _rgb(light) * (0.82 + 0.3 * gen.random())
                ramp = np.linspace(0.75, 1.05, y1 - y0, dtype=np.float32)[::-1][:, None, None]
                out[y0:y1, xa:xb] = np.clip(col[None, None, :] * ramp, 0, 1)
                out[y0:y1, xa:min(xa + 2, xb)] = _rgb(dark)
            out[y0:y0 + 2] = _rgb(dark)
        return out

    @staticmethod
    def stones(h, w, gen, light, dark, rows=4, cols=3):
        out = np.zeros((h, w, 3), np.float32) + _rgb(dark)
        rh = h / rows
        for r in range(rows):
            off = (r % 2) * 0.5
            for c in range(-1, cols + 1):
                x0 = max(int((c + off) * w / cols) + 2, 0)
                x1 = min(int((c + 1 + off) * w / cols) - 1, w)
                y0, y1 = int(r * rh) + 2, int((r + 1) * rh) - 1
                if x1 > x0 and y1 > y0:
                    out[y0:y1, x0:x1] = _rgb(light) * (0.8 + 0.35 * gen.random())
        return out * (0.9 + 0.2 * fbm(h, w, 8, 8, gen)[..., None])

    @staticmethod
    def wicker(h, w, gen, light, dark, n=8):
        ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
        a = np.sin(xs / w * n * 2 * math.pi) * np.sin(ys / h * n * 2 * math.pi)
        band = (np.floor(ys / h * n * 2) % 2)
        t = np.clip(0.5 + 0.5 * a * (band * 2 - 1), 0, 1) ** 1.5
        return _lerp(_rgb(dark), _rgb(light), t)

    @staticmethod
    def blades(h, w, gen, root, tip):
        """Grass: dark at the root (v = 0), light towards the tip, faint streaks."""
        v = np.linspace(0, 1, h, dtype=np.float32)[:, None] * np.ones((1, w), np.float32)
        streak = fbm(h, w, 1, 12, gen, 2)
        return _lerp(_rgb(root), _rgb(tip), np.clip(v ** 0.8 + 0.2 * (streak - 0.5), 0, 1))

    @staticmethod
    def window(h, w, gen, glass, frame):
        ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
        out = _lerp(_rgb(glass) * 0.75, _rgb(glass) * 1.15, np.clip(ys / h + 0.3 * xs / w, 0, 1))
        bar = (np.abs(xs - w / 2) < w * 0.05) | (np.abs(ys - h / 2) < h * 0.05)
        rim = (xs < w * 0.1) | (xs > w * 0.9) | (ys < h * 0.1) | (ys > h * 0.9)
        out[bar | rim] = _rgb(frame)
        return np.clip(out, 0, 1)

    @staticmethod
    def chequer(h, w, gen, light, dark, n=4, ny=None):
        ys, xs = np.mgrid[0:h, 0:w]
        t = ((xs * n // w + ys * (ny or n) // h) % 2).astype(np.float32)
        return _lerp(_rgb(light), _rgb(dark), t) * (0.95 + 0.1 * fbm(h, w, 4, 4, gen)[..., None])

    @staticmethod
    def sign(h, w, gen, light, dark, paint):
        """A weathered board with an arrow painted on it, pointing to +u."""
        out = Painters.wood(h, w, gen, light, dark, stripes=2).transpose(1, 0, 2)[:h, :w]
        ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
        u, v = xs / w, ys / h
        shaft = (u > 0.15) & (u < 0.62) & (np.abs(v - 0.5) < 0.09)
        head = (u >= 0.6) & (u < 0.85) & (np.abs(v - 0.5) < (0.85 - u) * 1.3)
        worn = fbm(h, w, 8, 8, gen) > 0.3
        out[(shaft | head) & worn] = _rgb(paint)
        return out

    @staticmethod
    def door(h, w, gen, light, dark):
        out = Painters.wood(h, w, gen, light, dark, stripes=4)
        xs = np.arange(w)
        for k in range(1, 4):
            out[:, np.abs(xs - k * w / 4) < max(1, w // 64)] = _rgb(dark) * 0.7
        return out


class PaintedAtlas:
    """One texture per prop family: a grid of named tiles, each painted by a Painters routine.

    Tile rectangles are inset a few texels so mip levels never blend neighbours; pixels are
    painted once per family and kept, since every model of the family starts a fresh scene.
    """

    _cache = {}

    def __init__(self, key, size, grid, tiles, seed=7):
        """tiles: list of (name, painter name, kwargs). Row 0 is the bottom of the image."""
        self.key, self.size, self.grid = key, size, grid
        self.names = {}
        if len(tiles) > grid * grid:
            raise ValueError(f"atlas {key}: {len(tiles)} tiles do not fit a {grid}x{grid} grid")
        for index, (name, _, _) in enumerate(tiles):
            self.names[name] = (index % grid, index // grid)
        if key not in PaintedAtlas._cache:
            cell = size // grid
            pix = np.zeros((size, size, 4), np.float32)
            pix[..., 3] = 1.0
            for index, (name, painter, kwargs) in enumerate(tiles):
                gen = np.random.default_rng(seed * 1000 + index)
                tile = getattr(Painters, painter)(cell, cell, gen, **kwargs)
                col, row = self.names[name]
                pix[row * cell:(row + 1) * cell, col * cell:(col + 1) * cell, :3] = np.clip(tile, 0, 1)
            PaintedAtlas._cache[key] = pix
        self.pixels = PaintedAtlas._cache[key]

    def rect(self, name):
        col, row = self.names[name]
        inset = 3.0 / self.size
        g = self.grid
        return (col / g + inset, row / g + inset, (col + 1) / g - inset, (row + 1) / g - inset)

    def material(self):
        img = bpy.data.images.new(self.key, self.size, self.size, alpha=False)
        img.colorspace_settings.name = 'sRGB'
        img.pixels.foreach_set(self.pixels.ravel())
        img.file_format = 'PNG'
        img.pack()
        mat = common.make_material(self.key, img, roughness=0.8)
        mat.use_backface_culling = True  # every prop is closed: the file says single-sided
        return mat


# ----------------------------------------------------------------------------------------------
# Parts: bmesh geometry with a texture tile and a shade, placed in the node's frame

class Part:
    """A piece of geometry with how it is textured.

    uv: 'box' (per face, the dominant axis), 'cyl' (around local Z, mirrored so no seam shows),
    'polar' (round and across, for rings),
    'xy' (top-down), 'xz' (front), or 'yz' (side); caps: tile for faces whose normal is along Z
    (end grain of logs); tile_of(centre, normal) -> tile name or None picks a tile per face
    (a notch of light wood in bark). shade(pos, normal) -> multiplier for the vertex colour (linear RGB).
    """

    def __init__(self, bm, tile, uv='box', caps=None, tint=(1, 1, 1), shade=None, smooth=True,
                 uv_scale=None, tile_of=None):
        self.bm, self.tile, self.uv, self.caps = bm, tile, uv, caps
        self.tile_of = tile_of
        self.tint = tint
        self.shade = shade
        self.smooth = smooth
        self.uv_scale = uv_scale
        self.mapped = False

    def transform(self, matrix):
        bmesh.ops.transform(self.bm, matrix=matrix, verts=self.bm.verts)
        return self

    def place(self, loc=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1)):
        """Scale, then rotate (XYZ Euler, degrees), then move. Texture coordinates are taken
        from the shape before its first placement, so a log lying down keeps its bark."""
        if not self.mapped:
            self.map_uvs(Prop.current.atlas)
        m = (Matrix.Translation(Vector(loc)) @
             Euler([math.radians(a) for a in rot], 'XYZ').to_matrix().to_4x4() @
             Matrix.Diagonal(Vector(scale).to_4d()))
        return self.transform(m)

    def map_uvs(self, atlas):
        """Texture coordinates from the part's current (local) shape, fitted into its tile."""
        bm = self.bm
        self.mapped = True
        bm.normal_update()
        uvl = bm.loops.layers.uv.verify()
        lo = Vector([min(v.co[i] for v in bm.verts) for i in range(3)])
        hi = Vector([max(v.co[i] for v in bm.verts) for i in range(3)])
        ext = Vector([max(hi[i] - lo[i], 1e-5) for i in range(3)])
        if self.uv_scale:  # same texel size on every axis, fitted by the largest extent
            m = max(ext)
            ext = Vector((m, m, m))
        centre = (lo + hi) * 0.5
        radii = [math.hypot(v.co.x - centre.x, v.co.y - centre.y) for v in bm.verts]
        r_lo, r_hi = min(radii), max(radii)

        def norm(co, i):
            return (co[i] - lo[i]) / ext[i]

        for face in bm.faces:
            n = face.normal
            tile = self.tile
            if self.caps and abs(n.z) > 0.7:
                tile = self.caps
            if self.tile_of:
                tile = self.tile_of(face.calc_center_median(), n) or tile
            u0, v0, u1, v1 = atlas.rect(tile)
            for loop in face.loops:
                co = loop.vert.co
                mode = self.uv
                if self.caps and abs(n.z) > 0.7:
                    mode = 'xy'
                if mode == 'box':
                    ax = max(range(3), key=lambda i: abs(n[i]))
                    a, b = [(1, 2), (0, 2), (0, 1)][ax]
                    s, t = norm(co, a), norm(co, b)
                elif mode == 'cyl':
                    ang = math.atan2(co.y - centre.y, co.x - centre.x) / math.pi  # -1..1
                    s, t = abs(ang), norm(co, 2)
                elif mode == 'polar':  # rings and discs: round and across
                    ang = math.atan2(co.y - centre.y, co.x - centre.x) / math.pi
                    r = math.hypot(co.x - centre.x, co.y - centre.y)
                    s, t = abs(ang), (r - r_lo) / max(r_hi - r_lo, 1e-5)
                elif mode == 'xy':
                    s, t = norm(co, 0), norm(co, 1)
                elif mode == 'xz':
                    s, t = norm(co, 0), norm(co, 2)
                else:
                    s, t = norm(co, 1), norm(co, 2)
                loop[uvl].uv = (u0 + (u1 - u0) * min(max(s, 0), 1), v0 + (v1 - v0) * min(max(t, 0), 1))
            face.smooth = self.smooth

    def paint(self):
        bm = self.bm
        col = bm.loops.layers.float_color.get("Color") or bm.loops.layers.float_color.new("Color")
        base = srgb_to_linear(self.tint)
        for face in bm.faces:
            for loop in face.loops:
                k = self.shade(loop.vert.co, loop.vert.normal) if self.shade else 1.0
                loop[col] = tuple(min(c * k, 1.0) for c in base) + (1.0,)


def height_shade(z0, z1, low=0.6, high=1.0):
    """Darker towards the bottom: a cheap ambient occlusion."""
    def f(co, n):
        t = min(max((co.z - z0) / max(z1 - z0, 1e-5), 0.0), 1.0)
        return low + (high - low) * t
    return f


def top_shade(z0, z1, low=0.62, high=1.0, top=1.18):
    """Height darkening plus a light cap where the surface faces up (top: how much lighter
    than the sides; the result stays within 0..1 as vertex colours must)."""
    h = height_shade(z0, z1, low, high)
    return lambda co, n: h(co, n) * (1.0 + (top - 1.0) * max(n.z, 0.0) ** 2) / max(top, 1.0)


# ---- geometry makers (all return a fresh bmesh) ------------------------------------------------

def box(size, bevel=0.0, segments=1):
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    bmesh.ops.scale(bm, vec=Vector(size), verts=bm.verts)
    if bevel > 0:
        bmesh.ops.bevel(bm, geom=list(bm.edges) + list(bm.verts), offset=bevel, segments=segments,
                        affect='EDGES', profile=0.5, clamp_overlap=True)
    bm.normal_update()
    return bm


def lathe(profile, segments, wobble=0.0, seed=0, twist=0.0, start_angle=0.0):
    """Surface of revolution around Z. profile: [(radius, z)] from top to bottom; a radius of
    0 is a single pole vertex. wobble: radial noise so round things are not machine-made."""
    bm = bmesh.new()
    rings = []
    for k, (r, z) in enumerate(profile):
        if r <= 1e-6:
            rings.append([bm.verts.new((0, 0, z))])
            continue
        ring = []
        for i in range(segments):
            a = start_angle + 2 * math.pi * i / segments + twist * k
            rr = r
            if wobble:
                rr *= 1.0 + wobble * noise.noise(Vector((math.cos(a) * 1.7, math.sin(a) * 1.7, z * 2.1 + seed)))
            ring.append(bm.verts.new((rr * math.cos(a), rr * math.sin(a), z)))
        rings.append(ring)
    for a, b in zip(rings, rings[1:]):
        if len(a) == 1 and len(b) == 1:
            continue
        if len(a) == 1:
            for i in range(len(b)):
                bm.faces.new((a[0], b[i], b[(i + 1) % len(b)]))
        elif len(b) == 1:
            for i in range(len(a)):
                bm.faces.new((a[i], b[0], a[(i + 1) % len(a)]))
        else:
            for i in range(len(a)):
                bm.faces.new((a[i], b[i], b[(i + 1) % len(b)], a[(i + 1) % len(a)]))
    if len(rings[0]) > 2:
        bm.faces.new(rings[0])
    if len(rings[-1]) > 2:
        bm.faces.new(list(reversed(rings[-1])))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bm.normal_update()
    return bm


def cylinder(r_bottom, r_top, z0, z1, segments, wobble=0.0, seed=0, bevel=0.0):
    prof = [(0, z1)] if not bevel else [(0, z1), (r_top - bevel, z1)]
    prof += [(r_top, z1 - bevel), (r_bottom, z0 + bevel)]
    prof += [(r_bottom - bevel, z0), (0, z0)] if bevel else [(0, z0)]
    bm = lathe(prof, segments, wobble, seed)
    return bm


def blob(radius, subdivisions=2, rough=0.15, freq=1.6, seed=0, squash=(1, 1, 1)):
    """Noisy icosphere: a stone or a clump of leaves."""
    bm = bmesh.new()
    bmesh.ops.create_icosphere(bm, subdivisions=subdivisions, radius=radius)
    off = Vector((seed * 3.17, seed * 1.91, seed * 2.53))
    for v in bm.verts:
        d = v.co.normalized()
        k = 1.0 + rough * noise.noise(d * freq + off)
        v.co = Vector((d.x * squash[0], d.y * squash[1], d.z * squash[2])) * radius * k
    bm.normal_update()
    return bm


def metaball_mesh(elements, resolution=0.12, threshold=0.6):
    """Soft union of balls [(centre, radius)] or ellipsoids [(centre, radius, (sx, sy, sz))],
    converted to a bmesh."""
    mb = bpy.data.metaballs.new("PropBlobs")
    mb.resolution = resolution
    mb.render_resolution = resolution
    mb.threshold = threshold
    for e in elements:
        el = mb.elements.new(type='ELLIPSOID' if len(e) > 2 else 'BALL')
        el.co = Vector(e[0])
        el.radius = e[1]
        if len(e) > 2:
            el.size_x, el.size_y, el.size_z = e[2]
    obj = bpy.data.objects.new("PropBlobs", mb)
    bpy.context.scene.collection.objects.link(obj)
    dg = bpy.context.evaluated_depsgraph_get()
    ev = obj.evaluated_get(dg)
    me = ev.to_mesh()
    bm = bmesh.new()
    bm.from_mesh(me)
    ev.to_mesh_clear()
    bpy.data.objects.remove(obj)
    bpy.data.metaballs.remove(mb)
    bmesh.ops.remove_doubles(bm, verts=bm.verts, dist=1e-4)
    bm.normal_update()
    return bm


def with_modifiers(bm, mods):
    """Runs Blender modifiers over a bmesh: mods = [(type, {attr: value})]. Returns a new bmesh."""
    me = bpy.data.meshes.new("PropTmp")
    bm.to_mesh(me)
    bm.free()
    obj = bpy.data.objects.new("PropTmp", me)
    bpy.context.scene.collection.objects.link(obj)
    for kind, attrs in mods:
        m = obj.modifiers.new(kind, kind)
        for k, v in attrs.items():
            setattr(m, k, v)
    dg = bpy.context.evaluated_depsgraph_get()
    ev = obj.evaluated_get(dg)
    out = bmesh.new()
    out.from_mesh(ev.to_mesh())
    ev.to_mesh_clear()
    bpy.data.objects.remove(obj)
    bpy.data.meshes.remove(me)
    out.normal_update()
    return out


def smooth_decimate(bm, levels=1, ratio=0.5):
    """Subdivide for a soft silhouette, then decimate back to a low-poly budget."""
    mods = [('SUBSURF', {"levels": levels, "render_levels": levels})]
    if ratio < 1:
        mods.append(('DECIMATE', {"decimate_type": 'COLLAPSE', "ratio": ratio}))
    return with_modifiers(bm, mods)


def flatten_bottom(bm, z=0.0):
    for v in bm.verts:
        if v.co.z < z:
            v.co.z = z
    bmesh.ops.remove_doubles(bm, verts=bm.verts, dist=1e-4)
    bm.normal_update()
    return bm


def fit(bm, lo, hi):
    """Scales and moves a bmesh so its bounds become lo..hi (Blender space): metaball
    surfaces sit inside their elements, so shapes are fitted to the size the game expects."""
    a = Vector([min(v.co[i] for v in bm.verts) for i in range(3)])
    b = Vector([max(v.co[i] for v in bm.verts) for i in range(3)])
    for v in bm.verts:
        v.co = Vector([lo[i] + (v.co[i] - a[i]) / max(b[i] - a[i], 1e-6) * (hi[i] - lo[i])
                       for i in range(3)])
    bm.normal_update()
    return bm


def displace(bm, amount, freq=2.0, seed=0):
    off = Vector((seed * 1.3, seed * 2.7, seed * 0.9))
    bm.normal_update()
    for v in bm.verts:
        v.co += v.normal * amount * noise.noise(v.co * freq + off)
    bm.normal_update()
    return bm


def tier(radius, z_top, height, segments, droop=0.12, lobes=7, lobe_depth=0.12, seed=0,
         under=0.35):
    """One drooping tier of a pine: a cone whose rim is scalloped into branch tips that hang
    down, closed by a shallow underside."""
    bm = bmesh.new()
    top = bm.verts.new((0, 0, z_top))
    steps = [0.35, 0.7, 1.0]
    rings = []
    for s in steps:
        ring = []
        for i in range(segments):
            a = 2 * math.pi * i / segments + seed * 0.37
            lobe = 0.5 + 0.5 * math.cos(a * lobes)
            r = radius * s * (1 - lobe_depth * s + lobe_depth * s * lobe)
            r *= 1 + 0.06 * noise.noise(Vector((math.cos(a), math.sin(a), seed)) * 2.0)
            z = z_top - height * s - droop * s ** 2 * (0.6 + 0.8 * lobe)
            ring.append(bm.verts.new((r * math.cos(a), r * math.sin(a), z)))
        rings.append(ring)
    n = segments
    for i in range(n):
        bm.faces.new((top, rings[0][(i + 1) % n], rings[0][i]))
    for a, b in zip(rings, rings[1:]):
        for i in range(n):
            bm.faces.new((a[i], a[(i + 1) % n], b[(i + 1) % n], b[i]))
    centre = bm.verts.new((0, 0, z_top - height * under))
    rim = rings[-1]
    for i in range(n):
        bm.faces.new((rim[i], rim[(i + 1) % n], centre))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bm.normal_update()
    return bm


def tube(points, radius, segments=6, closed=False):
    """A round tube along a polyline (handles, rims, rings); radius may be a number or a
    function of the position along the path (0..1)."""
    bm = bmesh.new()
    pts = [Vector(p) for p in points]
    n = len(pts)
    rings = []
    for i, p in enumerate(pts):
        a = pts[(i - 1) % n] if (closed or i > 0) else p
        b = pts[(i + 1) % n] if (closed or i < n - 1) else p
        t = (b - a).normalized()
        side = t.cross(Vector((0, 0, 1)))
        if side.length < 1e-4:
            side = t.cross(Vector((1, 0, 0)))
        side.normalize()
        up = side.cross(t).normalized()
        r = radius(i / max(n - 1, 1)) if callable(radius) else radius
        rings.append([bm.verts.new(p + (side * math.cos(2 * math.pi * k / segments) +
                                        up * math.sin(2 * math.pi * k / segments)) * r)
                      for k in range(segments)])
    pairs = list(zip(rings, rings[1:])) + ([(rings[-1], rings[0])] if closed else [])
    for ra, rb in pairs:
        for k in range(segments):
            bm.faces.new((ra[k], ra[(k + 1) % segments], rb[(k + 1) % segments], rb[k]))
    if not closed:
        bm.faces.new(list(reversed(rings[0])))
        bm.faces.new(rings[-1])
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bm.normal_update()
    return bm


def arc(centre, radius, a0, a1, steps, plane='xz'):
    """Points on a circular arc (degrees), in the given plane through centre."""
    c = Vector(centre)
    out = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        d = {'xz': Vector((math.cos(a), 0, math.sin(a))), 'yz': Vector((0, math.cos(a), math.sin(a))),
             'xy': Vector((math.cos(a), math.sin(a), 0))}[plane]
        out.append(c + d * radius)
    return out


# ----------------------------------------------------------------------------------------------
# A prop file: the "Model" root and its named mesh nodes

class Prop:
    current = None  # the prop being built, whose atlas parts are mapped into

    def __init__(self, name, atlas, seed=1):
        common.reset_scene(seed)
        Prop.current = self
        self.name = name
        self.atlas = atlas
        self.material = atlas.material()
        self.root = bpy.data.objects.new("Model", None)
        bpy.context.scene.collection.objects.link(self.root)
        self.objects = [self.root]
        self.triangles = {}
        self.preview_pose = None  # called before the preview render, e.g. to tip a top over
        self.preview_view = {}  # preview() keyword overrides: distance, elevation, azimuth

    def empty(self, name, loc=(0, 0, 0), parent=None):
        obj = bpy.data.objects.new(name, None)
        bpy.context.scene.collection.objects.link(obj)
        obj.parent = parent or self.root
        obj.location = Vector(loc)
        self.objects.append(obj)
        return obj

    def node(self, name, parts, loc=(0, 0, 0), parent=None, smooth_angle=50, budget=1500,
             model_space=False):
        """Merges parts into one mesh node placed at loc. Parts are written relative to loc, or
        with model_space in the model's frame (then shading matches a whole version exactly)."""
        me = bpy.data.meshes.new(name)
        out = bmesh.new()
        for p in parts:
            if not p.mapped:
                p.map_uvs(self.atlas)
            p.bm.normal_update()
            p.paint()
            tmp = bpy.data.meshes.new("PropTmp")
            p.bm.to_mesh(tmp)
            p.bm.free()
            out.from_mesh(tmp)
            bpy.data.meshes.remove(tmp)
        bmesh.ops.triangulate(out, faces=out.faces, quad_method='BEAUTY', ngon_method='BEAUTY')
        if model_space:
            bmesh.ops.translate(out, vec=-Vector(loc), verts=out.verts)
        out.to_mesh(me)
        out.free()
        tris = len(me.polygons)
        if tris > budget:
            raise RuntimeError(f"{self.name}/{name}: {tris} triangles, budget {budget}")
        me.use_auto_smooth = True
        me.auto_smooth_angle = math.radians(smooth_angle)
        if me.color_attributes:
            me.color_attributes.active_color = me.color_attributes[0]
            me.attributes.render_color_index = 0
        me.materials.append(self.material)
        obj = bpy.data.objects.new(name, me)
        bpy.context.scene.collection.objects.link(obj)
        obj.parent = parent or self.root
        obj.location = Vector(loc)
        self.objects.append(obj)
        self.triangles[name] = tris
        return obj

    def total_triangles(self):
        return sum(self.triangles.values())

    def export(self, path):
        """Binary glTF like common.export_glb, but with vertex colours (the shading)."""
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        bpy.ops.object.select_all(action='DESELECT')
        for o in self.objects:
            o.select_set(True)
        bpy.context.view_layer.objects.active = self.root
        bpy.ops.export_scene.gltf(
            filepath=path, check_existing=False, export_format='GLB', use_selection=True,
            export_yup=True, export_apply=False, export_texcoords=True, export_normals=True,
            export_tangents=False, export_colors=True, export_materials='EXPORT',
            export_image_format='AUTO', export_cameras=False, export_lights=False,
            export_extras=False, export_animations=False, export_skins=False, export_morph=False)
        doc, binary = read_glb(path)
        common._single_root(doc, "Model")
        doc["asset"] = {"version": "2.0", "generator": "Wild Trails art scripts"}
        write_glb(path, doc, binary)
        return doc

    def preview(self, path, size=360, distance=1.0, elevation=24, azimuth=35):
        """Renders the prop from the front-right, framed on its bounds (Eevee, offscreen)."""
        scene = bpy.context.scene
        if self.preview_pose:
            self.preview_pose()
        dg = bpy.context.evaluated_depsgraph_get()
        pts = []
        for o in self.objects:
            if o.type == 'MESH':
                ev = o.evaluated_get(dg)
                pts += [ev.matrix_world @ v.co for v in ev.data.vertices]
        lo = Vector([min(p[i] for p in pts) for i in range(3)])
        hi = Vector([max(p[i] for p in pts) for i in range(3)])
        centre = (lo + hi) * 0.5
        radius = (hi - lo).length * 0.5
        cam_data = bpy.data.cameras.new("PreviewCam")
        cam_data.lens = 50
        cam = bpy.data.objects.new("PreviewCam", cam_data)
        scene.collection.objects.link(cam)
        el, az = math.radians(elevation), math.radians(azimuth)
        d = radius * 3.0 * distance
        cam.location = centre + Vector((math.sin(az) * math.cos(el), math.cos(az) * math.cos(el),
                                        math.sin(el))) * d
        cam.rotation_euler = (centre - cam.location).to_track_quat('-Z', 'Y').to_euler()
        scene.camera = cam
        sun = bpy.data.objects.new("PreviewSun", bpy.data.lights.new("PreviewSun", 'SUN'))
        sun.data.energy = 3.5
        sun.rotation_euler = (math.radians(50), math.radians(10), math.radians(30))
        scene.collection.objects.link(sun)
        world = bpy.data.worlds.new("PreviewWorld")
        world.use_nodes = True
        world.node_tree.nodes["Background"].inputs[0].default_value = (0.55, 0.62, 0.7, 1)
        world.node_tree.nodes["Background"].inputs[1].default_value = 0.9
        scene.world = world
        ground = bpy.data.objects.new("PreviewGround", bpy.data.meshes.new("PreviewGround"))
        gbm = box((radius * 8, radius * 8, 0.01))
        gbm.to_mesh(ground.data)
        gbm.free()
        gmat = bpy.data.materials.new("PreviewGround")
        gmat.diffuse_color = (0.35, 0.42, 0.25, 1)
        gmat.use_nodes = True
        gmat.node_tree.nodes["Principled BSDF"].inputs[0].default_value = (0.3, 0.38, 0.2, 1)
        ground.data.materials.append(gmat)
        ground.location = (centre.x, centre.y, min(lo.z, 0) - 0.006)
        scene.collection.objects.link(ground)
        self._vertex_colour_preview()
        scene.render.engine = 'BLENDER_EEVEE'
        scene.eevee.taa_render_samples = 16
        scene.eevee.use_soft_shadows = True
        scene.eevee.use_gtao = True
        scene.render.resolution_x = size
        scene.render.resolution_y = size
        scene.render.filepath = path
        scene.render.image_settings.file_format = 'PNG'
        bpy.ops.render.render(write_still=True)

    def _vertex_colour_preview(self):
        """The game multiplies texture by vertex colour; make the preview material do it too."""
        mat = self.material
        nt = mat.node_tree
        tex = next(n for n in nt.nodes if n.type == 'TEX_IMAGE')
        attr = nt.nodes.new("ShaderNodeVertexColor")
        attr.layer_name = "Color"
        mul = nt.nodes.new("ShaderNodeMixRGB")
        mul.blend_type = 'MULTIPLY'
        mul.inputs[0].default_value = 1.0
        nt.links.new(tex.outputs["Color"], mul.inputs[1])
        nt.links.new(attr.outputs["Color"], mul.inputs[2])
        nt.links.new(mul.outputs["Color"], nt.nodes["Principled BSDF"].inputs["Base Color"])


def contact_sheet(paths, out, cols=4):
    """Tiles preview images into one picture for a quick look."""
    imgs = [bpy.data.images.load(p) for p in paths]
    w, h = imgs[0].size
    rows = (len(imgs) + cols - 1) // cols
    sheet = np.ones((rows * h, cols * w, 4), np.float32)
    for i, img in enumerate(imgs):
        px = np.array(img.pixels[:], np.float32).reshape(h, w, 4)
        r, c = rows - 1 - i // cols, i % cols
        sheet[r * h:(r + 1) * h, c * w:(c + 1) * w] = px
    res = bpy.data.images.new("Sheet", cols * w, rows * h)
    res.pixels.foreach_set(sheet.ravel())
    res.filepath_raw = out
    res.file_format = 'PNG'
    res.save()


def run(family, builders):
    """Command line of a family script: -- <out folder> [--preview DIR] [--only NAME ...].
    Writes <out folder>/<name>.glb for every builder and prints its figures."""
    args = common.script_args()
    if not args:
        raise SystemExit(f"usage: blender -b --factory-startup --python props_{family}.py -- "
                         f"content/models/{family} [--preview DIR] [--only NAME]")
    out_dir = args[0]
    preview = args[args.index("--preview") + 1] if "--preview" in args else None
    only = [args[i + 1] for i, a in enumerate(args) if a == "--only"]
    shots = []
    for name, build in builders:
        if only and name not in only:
            continue
        prop = build()
        path = os.path.join(out_dir, name + ".glb")
        prop.export(path)
        nodes = ", ".join(f"{k} {v}" for k, v in prop.triangles.items())
        print(f"PROP {family}/{name}.glb: {prop.total_triangles()} triangles ({nodes}); "
              f"texture {prop.atlas.size}x{prop.atlas.size}")
        if preview:
            os.makedirs(preview, exist_ok=True)
            shot = os.path.join(os.path.abspath(preview), f"{family}_{name}.png")
            prop.preview(shot, **prop.preview_view)
            shots.append(shot)
    if preview and shots:
        contact_sheet(shots, os.path.join(os.path.abspath(preview), f"{family}_sheet.png"))
