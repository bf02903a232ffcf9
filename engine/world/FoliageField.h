#pragma once
// Grass tufts and flowers scattered over the grass of the level's terrain (never on trails,
// sand, mud, rock or under water), drawn as one instanced batch per mesh, thinned and faded by
// the quality level, and bent by the wind. Purely for the eye: the placements are worked out the
// first time the render system asks, so headless runs never build them and nothing collides with
// or steers around them.
//   {"type": "FoliageField", "grass": "models/scenery/grass_tuft.glb",
//    "flowers": "models/scenery/flowers.glb", "grassPerSquareMetre": 0.6}
#include <span>
#include <vector>

#include "engine/model/ModelAsset.h"
#include "engine/render/RenderableScatter.h"
#include "engine/scene/Fields.h"

namespace wt {

class Terrain;

class FoliageField : public Component, public RenderableScatter {
 public:
  static void describe(Fields& f);

  ModelRef grass;                      ///< Optional.
  ModelRef flowers;                    ///< Optional.
  float grassPerSquareMetre = 0.6f;    ///< On full grass, at the highest density. [>= 0, <= 8]
  float flowersPerSquareMetre = 0.05f; ///< [>= 0, <= 8]
  float grassSway = 0.9f;              ///< As MeshAccent::sway. [>= 0]
  float flowerSway = 0.7f;             ///< [>= 0]
  // Multiply the models' own colours: a tuft lit from the side reads darker than the ground
  // it stands on, so grass is brightened by default to sit in the meadow.
  glm::vec4 grassColor{1.3f, 1.35f, 1.05f, 1.f};
  glm::vec4 flowerColor{1.f};
  float cellSize = 12.f;               ///< Side of the squares the field is culled by. [units, >= 2]
  int seed = 1;                        ///< Same seed and terrain, same field.

  std::span<const ScatterBatch> scatterBatches() const override;

  // How much of the ground at the world point (x, z) is grass, 0..1, as the terrain paints it.
  static float grassShare(const Terrain& terrain, float x, float z);
  // Builds the placements over `terrain` now (the render system's first request does it too).
  void build(const Terrain& terrain) const;

 private:
  void addLayer(const Terrain& terrain, const ModelRef& model, float perSquareMetre, float sway,
                const glm::vec4& color, glm::vec2 scaleRange, uint32_t salt) const;

  mutable std::vector<ScatterBatch> batches_;
  mutable bool built_ = false;
};

}  // namespace wt
