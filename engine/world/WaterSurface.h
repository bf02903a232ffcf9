#pragma once
// A lake or the sea: a flat surface at its object's height that characters stand and swim on (a
// thin solid box whose top is the surface, so whoever is on it gets collision stay every step),
// that the navigation surface counts as water, and that is drawn with the water material. Each
// vertex of the drawn surface carries the depth of the water under it (uv (depth, -1): from the
// scene's terrain, negative over land), which tints deep water and lays foam along the shore.
#include <memory>

#include "engine/physics/CollisionVolume.h"
#include "engine/render/RenderableMesh.h"

namespace wt {

class WaterSurface : public CollisionVolume, public RenderableMesh {
 public:
  static void describe(Fields& f);

  glm::vec2 size{20.f, 20.f};  ///< extent along the object's X and Z. [units, each > 0]
  float thickness = 0.2f;      ///< of the solid box below the surface. [units, > 0]
  glm::vec4 color{0.18f, 0.45f, 0.62f, 0.85f};
  float openDepth = 10.f;  ///< the depth drawn where no terrain lies under the water. [units]

  bool buildShape(ShapeDesc& shape, glm::vec3& offset) const override;
  // Its rectangle as water, instead of an obstacle.
  void addNavGeometry(NavBuildInput& input) const override;

  std::shared_ptr<const MeshData> renderMesh() const override;
  glm::vec4 renderColor() const override { return color; }
  MaterialKind renderMaterial() const override { return MaterialKind::Water; }
  bool renderCastsShadow() const override { return false; }

 private:
  mutable std::shared_ptr<const MeshData> mesh_;
};

}  // namespace wt
