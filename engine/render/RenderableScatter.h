#pragma once
// What the render system draws as many copies of a few meshes held by one component (grass,
// flowers): one batch of placements per mesh, grouped into cells. The render system draws the
// copies of the cells near the camera, thinned to the quality level's foliage density (and
// further with distance) and shrunk away towards its foliage distance, so a field of thousands
// costs one draw per mesh.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/MeshData.h"
#include "engine/render/RenderableMesh.h"

namespace wt {

struct ScatterCell {
  glm::vec3 center{0.f};  ///< In the component's object space.
  float radius = 0.f;     ///< Holds every placement of the cell. [units]
  uint32_t first = 0;     ///< Range in ScatterBatch::placements.
  uint32_t count = 0;
};

struct ScatterBatch {
  std::shared_ptr<const MeshData> mesh;
  const SurfaceMaps* surface = nullptr;  ///< Optional; owned by whoever owns the mesh.
  glm::vec4 color{1.f};
  float sway = 0.f;  ///< As MeshAccent::sway.
  bool castsShadow = false;
  // In the object's space. Within a cell they come in a random order, so that drawing the first
  // part of each cell thins the field evenly.
  std::vector<glm::mat4> placements;
  std::vector<ScatterCell> cells;
};

class RenderableScatter {
 public:
  virtual ~RenderableScatter() = default;
  // Asked once a frame while the component is active and enabled; may be built on first use.
  virtual std::span<const ScatterBatch> scatterBatches() const = 0;
};

// The placements of a cell to draw at `density` (0..1): the first part, rounded to nearest.
uint32_t scatterShare(uint32_t count, float density);
// How much of its size a copy keeps at `distance` from the camera: 1 up to 70 % of
// `fadeDistance`, easing to 0 at it.
float scatterFade(float distance, float fadeDistance);
// The share of a cell's drawn copies kept at `distance`: all of them up to a third of
// `fadeDistance`, thinning evenly to a third of them at it. Most copies of a field lie far out,
// where they are a few pixels each and the ground's own colour already reads as grass, so this
// halves what a field costs without a visible edge.
float scatterThinning(float distance, float fadeDistance);

}  // namespace wt
