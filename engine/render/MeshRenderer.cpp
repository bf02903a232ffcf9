/*
 * Reads mesh and material descriptions from JSON and turns a mesh spec into a CPU mesh that equal
 * specs share. meshData() looks first at the mesh this component used last, then at a program-wide
 * map keyed by the spec's text, and builds only when both miss. Bad input is reported through the
 * load context while reading, so key() and build() do no checking of their own.
 */
#include "engine/render/MeshRenderer.h"

#include <unordered_map>

#include "engine/render/Primitives.h"

namespace wt {

namespace {

const char* const kShapes[] = {"box", "sphere", "cylinder", "cone", "capsule", "plane"};

// Meshes are shared by spec across the whole program; a few dozen distinct ones exist.
std::shared_ptr<const MeshData> sharedMesh(const MeshSpec& spec) {
  // The map holds a reference of its own, so a mesh once built stays until the program ends. It
  // has no lock, so calls must not overlap across threads.
  static std::unordered_map<std::string, std::shared_ptr<const MeshData>> cache;
  const std::string key = spec.key();
  auto& slot = cache[key];
  // If building throws, the slot stays null and the next call tries again.
  if (!slot) slot = std::make_shared<MeshData>(spec.build());
  return slot;
}

}  // namespace

// Only the parameters that build() passes on for the shape go into the text, so two spheres
// differing in `width` share one mesh. A parameter newly used by build() must be added here too,
// or different meshes would get the same key.
std::string MeshSpec::key() const {
  char buf[256];
  if (shape == "box") {
    std::snprintf(buf, sizeof buf, "box %g %g %g", size.x, size.y, size.z);
  } else if (shape == "sphere") {
    std::snprintf(buf, sizeof buf, "sphere %g %d %d", radius, segments, rings);
  } else if (shape == "cylinder" || shape == "cone") {
    std::snprintf(buf, sizeof buf, "%s %g %g %d", shape.c_str(), radius, height, segments);
  } else if (shape == "capsule") {
    std::snprintf(buf, sizeof buf, "capsule %g %g %d %d", radius, height, segments, rings);
  } else {
    std::snprintf(buf, sizeof buf, "plane %g %g %d", width, depth, subdivisions);
  }
  return buf;
}

MeshData MeshSpec::build() const {
  if (shape == "box") return primitives::box(size);
  if (shape == "sphere") return primitives::sphere(radius, segments, rings);
  if (shape == "cylinder") return primitives::cylinder(radius, height, segments);
  if (shape == "cone") return primitives::cone(radius, height, segments);
  if (shape == "capsule") return primitives::capsule(radius, height, segments, rings);
  // Every other name ends as a plane, just as in key(); read() lets through only the names in
  // kShapes.
  return primitives::plane(width, depth, subdivisions);
}

void FieldCodec<MeshSpec>::read(const nlohmann::json& j, MeshSpec& v, const LoadContext& ctx) {
  if (!j.is_object() || !j.contains("shape") || !j["shape"].is_string()) {
    ctx.fail("expected a mesh {\"shape\": \"box\" | \"sphere\" | \"cylinder\" | \"cone\" | \"capsule\" | \"plane\", ...}");
  }
  // Starts from the defaults, so a key the file leaves out does not keep a value from an earlier
  // read.
  v = MeshSpec{};
  v.shape = j["shape"].get<std::string>();
  bool known = false;
  for (const char* s : kShapes) known = known || v.shape == s;
  if (!known) ctx.fail("unknown shape \"" + v.shape + "\"");
  // Walks the keys of the file and not a list of known names, so a misspelt key is reported.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    auto number = [&](float& out, float min) {
      if (!it->is_number() || it->get<float>() < min) ctx.fail("mesh \"" + k + "\" must be a number of at least " + std::to_string(min));
      out = it->get<float>();
    };
    auto count = [&](int& out, int min) {
      // The upper limit keeps one mesh from growing huge, as the vertex count can rise with the
      // product of two such numbers.
      if (!it->is_number_integer() || it->get<int>() < min || it->get<int>() > 256) {
        ctx.fail("mesh \"" + k + "\" must be a whole number from " + std::to_string(min) + " to 256");
      }
      out = it->get<int>();
    };
    if (k == "shape") continue;
    if (k == "size") {
      // Three floats are handled through the address of x, which relies on vec3 keeping x, y and z
      // side by side.
      readFloats<3>(*it, &v.size.x, ctx);
    } else if (k == "radius") {
      number(v.radius, 0.f);
    } else if (k == "height") {
      number(v.height, 0.f);
    } else if (k == "width") {
      number(v.width, 0.f);
    } else if (k == "depth") {
      number(v.depth, 0.f);
    } else if (k == "segments") {
      count(v.segments, 3);
    } else if (k == "rings") {
      count(v.rings, 2);
    } else if (k == "subdivisions") {
      count(v.subdivisions, 1);
    } else {
      ctx.fail("mesh has unknown key \"" + k + "\"");
    }
  }
}

nlohmann::json FieldCodec<MeshSpec>::write(const MeshSpec& v) { return v.key(); }

void FieldCodec<MaterialKind>::read(const nlohmann::json& j, MaterialKind& v, const LoadContext& ctx) {
  const std::string s = j.is_string() ? j.get<std::string>() : "";
  if (s == "lit") {
    v = MaterialKind::Lit;
  } else if (s == "unlit") {
    v = MaterialKind::Unlit;
  } else if (s == "water") {
    v = MaterialKind::Water;
  } else {
    ctx.fail("expected \"lit\", \"unlit\" or \"water\"");
  }
}

nlohmann::json FieldCodec<MaterialKind>::write(const MaterialKind& v) {
  return v == MaterialKind::Lit ? "lit" : v == MaterialKind::Unlit ? "unlit" : "water";
}

void MeshRenderer::describe(Fields& f) {
  f.field("mesh", &MeshRenderer::mesh)
      .field("color", &MeshRenderer::color)
      .field("material", &MeshRenderer::material)
      .field("castShadows", &MeshRenderer::castShadows);
}

std::shared_ptr<const MeshData> MeshRenderer::meshData() const {
  // Compared field by field, so a frame's draw costs no key string.
  if (!cached_ || !(mesh == cachedSpec_)) {
    // The null test matters for a default box, which equals cachedSpec_ before anything is built.
    // The spec is stored after the mesh, so a build that throws leaves the old pair matching.
    cached_ = sharedMesh(mesh);
    cachedSpec_ = mesh;
  }
  return cached_;
}

}  // namespace wt
