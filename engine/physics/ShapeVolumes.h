#pragma once
// The simple convex collision volumes: a box, an upright capsule and a sphere, centred on `center`
// in their object's frame and sized in the object's units (its scale applies).
#include "engine/physics/CollisionVolume.h"

namespace wt {

class BoxVolume : public CollisionVolume {
 public:
  static void describe(Fields& f);
  glm::vec3 size{1.f};  ///< full edge lengths. [units, each > 0]

  bool buildShape(ShapeDesc& shape, glm::vec3& offset) const override;

 protected:
  bool navObstacle(NavObstacle& out) const override;
};

// Upright along the object's Y axis, as a standing character or animal is.
class CapsuleVolume : public CollisionVolume {
 public:
  static void describe(Fields& f);
  float radius = 0.5f;  ///< [units, > 0]
  float height = 2.f;   ///< tip to tip. [units, >= 2 * radius]

  bool buildShape(ShapeDesc& shape, glm::vec3& offset) const override;

 protected:
  bool navObstacle(NavObstacle& out) const override;
};

class SphereVolume : public CollisionVolume {
 public:
  static void describe(Fields& f);
  float radius = 0.5f;  ///< [units, > 0]

  bool buildShape(ShapeDesc& shape, glm::vec3& offset) const override;

 protected:
  bool navObstacle(NavObstacle& out) const override;
};

}  // namespace wt
