#pragma once
// Internal to engine/physics: builds the Bullet shape for a ShapeDesc and keeps alive the data
// that mesh and height-field shapes only point at.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace wt {

struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::vector<float> vertices;  // x y z per vertex
  std::vector<int> indices;
  std::vector<float> heights;
  // Where the shape's own origin sits in the frame the description was written in: Bullet
  // centres a height field on its bounds, the description puts its corner at `origin`.
  btVector3 centre{0, 0, 0};
  bool concave = false;  // triangle mesh or height field: cannot be dynamic
};

// Throws std::invalid_argument for sizes out of their limits.
BuiltShape buildShape(const ShapeDesc& desc);

}  // namespace wt
