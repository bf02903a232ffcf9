#!/usr/bin/env python3
"""Summarises every model file under content/models into content/models/manifest.json.

Plain Python (no Blender): the game's loader and the integrator read the manifest to see which
clips, joints and attachment bones each model offers without opening the binary files.
Also holds the small reader/writer of the binary glTF container that the art scripts share.
"""
import json
import os
import struct
import sys

GLB_MAGIC = 0x46546C67
CHUNK_JSON = 0x4E4F534A
CHUNK_BIN = 0x004E4942
ATTACHMENT_BONES = ("ToolGrip", "Jaw")


class GlbError(Exception):
    pass


def read_glb(path):
    """Returns (json dict, binary chunk bytes) of a .glb file; raises GlbError naming the fault."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 20:
        raise GlbError(f"{path}: too short for a binary glTF file")
    magic, version, length = struct.unpack_from("<III", data, 0)
    if magic != GLB_MAGIC or version != 2:
        raise GlbError(f"{path}: not a binary glTF 2.0 file")
    if length != len(data):
        raise GlbError(f"{path}: header length {length} but file has {len(data)} bytes")
    offset = 12
    doc, binary = None, b""
    while offset + 8 <= len(data):
        chunk_len, chunk_type = struct.unpack_from("<II", data, offset)
        body = data[offset + 8: offset + 8 + chunk_len]
        if len(body) != chunk_len:
            raise GlbError(f"{path}: chunk at byte {offset} runs past the end of the file")
        if chunk_type == CHUNK_JSON:
            try:
                doc = json.loads(body.decode("utf-8"))
            except ValueError as e:
                raise GlbError(f"{path}: JSON chunk does not parse ({e})")
        elif chunk_type == CHUNK_BIN:
            binary = body
        offset += 8 + chunk_len
    if doc is None:
        raise GlbError(f"{path}: no JSON chunk")
    return doc, binary


def write_glb(path, doc, binary):
    """Writes a .glb with compact, key-sorted JSON so equal content gives equal bytes."""
    text = json.dumps(doc, separators=(",", ":"), sort_keys=True).encode("utf-8")
    text += b" " * (-len(text) % 4)
    binary = bytes(binary) + b"\0" * (-len(binary) % 4)
    total = 12 + 8 + len(text) + (8 + len(binary) if binary else 0)
    with open(path, "wb") as f:
        f.write(struct.pack("<III", GLB_MAGIC, 2, total))
        f.write(struct.pack("<II", len(text), CHUNK_JSON))
        f.write(text)
        if binary:
            f.write(struct.pack("<II", len(binary), CHUNK_BIN))
            f.write(binary)


def _triangles(doc):
    count = 0
    for mesh in doc.get("meshes", []):
        for prim in mesh.get("primitives", []):
            mode = prim.get("mode", 4)
            if "indices" in prim:
                n = doc["accessors"][prim["indices"]]["count"]
            else:
                n = doc["accessors"][prim["attributes"]["POSITION"]]["count"]
            if mode == 4:
                count += n // 3
            elif mode in (5, 6):
                count += max(0, n - 2)
    return count


def _png_size(blob):
    if blob[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return list(struct.unpack(">II", blob[16:24]))


def _texture_size(doc, binary):
    best = None
    for image in doc.get("images", []):
        if "bufferView" not in image:
            continue
        view = doc["bufferViews"][image["bufferView"]]
        start = view.get("byteOffset", 0)
        size = _png_size(binary[start: start + view["byteLength"]])
        if size and (best is None or size[0] * size[1] > best[0] * best[1]):
            best = size
    return best


def _clip_length(doc, anim):
    end = 0.0
    for sampler in anim.get("samplers", []):
        acc = doc["accessors"][sampler["input"]]
        if "max" in acc:
            end = max(end, float(acc["max"][0]))
    return round(end, 4)


def _clip(doc, anim):
    entry = {"name": anim.get("name", ""), "length": _clip_length(doc, anim)}
    loop = anim.get("extras", {}).get("loop") if isinstance(anim.get("extras"), dict) else None
    if isinstance(loop, bool):
        entry["loop"] = loop
    return entry


def summarise(doc, binary):
    joints = []
    for skin in doc.get("skins", []):
        joints += [doc["nodes"][j].get("name", "") for j in skin.get("joints", [])]
    nodes = [n.get("name", "") for n in doc.get("nodes", [])]
    return {
        "clips": [_clip(doc, a) for a in doc.get("animations", [])],
        "joints": joints,
        "attachments": [b for b in ATTACHMENT_BONES if b in nodes],
        "triangles": _triangles(doc),
        "texture": _texture_size(doc, binary),
        "nodes": nodes,
    }


def main(argv):
    content = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    content = os.path.normpath(content)
    models = os.path.join(content, "models")
    entries = {}
    for folder, dirs, files in os.walk(models):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(".glb"):
                continue
            path = os.path.join(folder, name)
            key = os.path.relpath(path, content).replace(os.sep, "/")
            try:
                entries[key] = summarise(*read_glb(path))
            except (GlbError, KeyError, IndexError, TypeError) as e:
                print(f"manifest: {e if isinstance(e, GlbError) else f'{path}: malformed ({e!r})'}",
                      file=sys.stderr)
                return 1
    out = os.path.join(models, "manifest.json")
    with open(out, "w") as f:
        json.dump(entries, f, indent=1, sort_keys=True)
        f.write("\n")
    print(f"manifest: {len(entries)} models -> {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
