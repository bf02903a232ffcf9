#pragma once
// Makes the Terrain on the same object solid: a static height-field body built from the very
// heights the terrain draws.
#include "engine/physics/CollisionVolume.h"

namespace wt {

class HeightFieldVolume : public CollisionVolume {
 public:
  static void describe(Fields& f);

  bool buildShape(ShapeDesc& shape, glm::vec3& offset) const override;
  bool concave() const override { return true; }
};

}  // namespace wt
