#pragma once
// The six planes of a view-projection volume, for throwing away instances that cannot be seen.
#include <array>

#include <glm/glm.hpp>

namespace wt {

class Frustum {
 public:
  Frustum() = default;
  // Planes of the clip volume of `viewProjection` (GL conventions, depth -1..1).
  explicit Frustum(const glm::mat4& viewProjection);

  // False only when the sphere lies wholly outside one plane (a few false positives at corners).
  bool intersectsSphere(const glm::vec3& center, float radius) const;

 private:
  std::array<glm::vec4, 6> planes_{};  // xyz = inward unit normal, w = distance
};

}  // namespace wt
