#pragma once
// Draws one procedural solid (box, sphere, cylinder, cone, capsule, plane) at its object's
// world transform. Models are hierarchies of scene objects, each part with its own
// MeshRenderer; showing or hiding a mesh is enabling or disabling this component.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/MeshData.h"
#include "engine/render/RenderableMesh.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Fields.h"

namespace wt {

// What to build: {"shape": "box", "size": [1, 2, 1]}, {"shape": "sphere", "radius": 0.5},
// {"shape": "cylinder", "radius": 0.2, "height": 3, "segments": 8}, {"shape": "cone", ...},
// {"shape": "capsule", "radius": 0.3, "height": 1.2}, {"shape": "plane", "width": 4, "depth": 4}.
struct MeshSpec {
  std::string shape = "box";
  glm::vec3 size{1.f};
  float radius = 0.5f;
  float height = 1.f;
  float width = 1.f;
  float depth = 1.f;
  int segments = 12;
  int rings = 8;
  int subdivisions = 1;

  // Equal for specs that build the same mesh; the cache key of the built mesh.
  std::string key() const;
  bool operator==(const MeshSpec&) const = default;
  MeshData build() const;  // white vertex colours: the renderer's tint paints it
};

template <>
struct FieldCodec<MeshSpec> {
  static constexpr const char* kType = "mesh";
  static void read(const nlohmann::json& j, MeshSpec& v, const LoadContext& ctx);
  static nlohmann::json write(const MeshSpec& v);
};

template <>
struct FieldCodec<MaterialKind> {
  static constexpr const char* kType = "material";
  static void read(const nlohmann::json& j, MaterialKind& v, const LoadContext& ctx);
  static nlohmann::json write(const MaterialKind& v);
};

class MeshRenderer : public Component, public RenderableMesh {
 public:
  static void describe(Fields& f);

  MeshSpec mesh;
  glm::vec4 color{1.f};
  MaterialKind material = MaterialKind::Lit;
  bool castShadows = true;

  // The CPU mesh in the object's local space, shared by every renderer with the same spec.
  std::shared_ptr<const MeshData> meshData() const;

  std::shared_ptr<const MeshData> renderMesh() const override { return meshData(); }
  glm::vec4 renderColor() const override { return color; }
  MaterialKind renderMaterial() const override { return material; }
  bool renderCastsShadow() const override { return castShadows; }

 private:
  mutable std::shared_ptr<const MeshData> cached_;
  mutable MeshSpec cachedSpec_;
};

}  // namespace wt
