#pragma once
// The ground of a level: a height field centred on its object, drawn as a smooth mesh painted in
// layers by height, slope and trails (sand and mud by the water, grass, dirt trails, rock on steep
// slopes; see TerrainPaint) with tiling detail on top (TerrainDetail), walked on as land by the
// navigation surface, and made solid by a HeightFieldVolume on the same object. The terrain is
// neither rotated nor scaled: its object's position places it, nothing else.
#include <memory>

#include <glm/glm.hpp>

#include "engine/nav/NavGeometrySource.h"
#include "engine/render/HeightField.h"
#include "engine/render/RenderableMesh.h"
#include "engine/scene/Fields.h"
#include "engine/world/HeightMap.h"
#include "engine/world/TerrainPaint.h"

namespace wt {

class Runtime;

class Terrain : public Component, public RenderableMesh, public NavGeometrySource {
 public:
  static void describe(Fields& f);

  HeightMapRef heightMap;     ///< content path of the heights; none: flat ground
  float size = 64.f;          ///< extent along X; Z follows the map's shape. [units, > 0]
  float heightScale = 8.f;    ///< height of a sample of 1 above the object. [units]
  int flatCells = 32;         ///< cells along each side of a terrain without a height map. [>= 1]
  float waterLevel = 0.f;     ///< world height of the water; sand lies below waterLevel + sandMargin. [units]
  float sandMargin = 0.8f;    ///< [units]
  float rockSlope = 34.f;     ///< ground steeper than this is rock. [degrees]
  glm::vec4 sandColor{0.86f, 0.79f, 0.56f, 1.f};
  glm::vec4 grassColor{0.35f, 0.58f, 0.24f, 1.f};
  glm::vec4 rockColor{0.52f, 0.5f, 0.47f, 1.f};
  glm::vec4 pathColor{0.5f, 0.42f, 0.31f, 1.f};
  glm::vec4 mudColor{0.36f, 0.32f, 0.25f, 1.f};
  std::vector<Trail> trails;  ///< dirt trails, each a polyline in world (x, z).
  float pathWidth = 2.6f;     ///< [units, >= 0]

  // Ground height under the world point (x, z); outside the terrain the nearest edge's height.
  float heightAt(float x, float z) const;
  bool contains(float x, float z) const;
  // The heights in the object's frame. Built from the fields on first use; later field changes
  // need setHeights().
  const HeightField& field() const;
  // Replaces the heights with a field of its own (a generated level, a test's hill).
  void setHeights(HeightField field);

  std::shared_ptr<const MeshData> renderMesh() const override;
  glm::vec4 renderColor() const override { return glm::vec4(1.f); }
  // Per vertex: the blended layer colour in rgb; the shares of sand in alpha and of dirt (trail
  // and mud) and rock in the uvs, for the detail the terrain material adds.
  MaterialKind renderMaterial() const override { return MaterialKind::Terrain; }
  const SurfaceMaps* renderSurface() const override;
  void addNavGeometry(NavBuildInput& input) const override;

  // The first terrain of the scene that is active, or null.
  static Terrain* find(const Runtime& runtime);

 private:
  TerrainLayers layersAt(const glm::vec3& local, const glm::vec3& normal) const;
  glm::vec4 colorOf(const TerrainLayers& layers, float worldHeight) const;

  mutable HeightField field_;
  mutable bool fieldReady_ = false;
  mutable std::shared_ptr<const MeshData> mesh_;
  mutable SurfaceMaps surface_;
};

}  // namespace wt
