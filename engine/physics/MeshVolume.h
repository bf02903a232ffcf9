#pragma once
// A static collision volume made of the triangles of the MeshRenderer parts on its object and
// below it (a rock or a wall assembled from primitives). Never dynamic: it stands still or is
// carried by its transform.
#include "engine/physics/CollisionVolume.h"

namespace wt {

class MeshVolume : public CollisionVolume {
 public:
  static void describe(Fields& f);
  bool includeChildren = true;  ///< also the parts below the object

  bool buildShape(ShapeDesc& shape, glm::vec3& offset) const override;
  bool concave() const override { return true; }

 protected:
  // The bounds of its triangles as an upright box.
  bool navObstacle(NavObstacle& out) const override;

 private:
  // Triangles in the body's frame (the object's position and rotation, scale applied).
  void collect(std::vector<glm::vec3>& vertices, std::vector<uint32_t>& indices) const;
};

}  // namespace wt
