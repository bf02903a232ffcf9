/*
 * Converts between degrees and quaternions, negating the angles both ways because glm's positive
 * rotations turn opposite to the scene convention.
 */
#include "engine/core/EulerAngles.h"

#include <cmath>

#include <glm/gtx/euler_angles.hpp>

namespace wt {

namespace {

float wrapDegrees(float d) {
  d = std::fmod(d, 360.f);
  if (d < 0) d += 360.f;
  // Adding 360 to a tiny negative such as -0.00001 rounds to 360 itself in float, which is outside
  // the range.
  if (d >= 360.f - 1e-4f) d = 0.f;
  return d;
}

}  // namespace

glm::quat quatFromEuler(const glm::vec3& deg) {
  const glm::vec3 r = glm::radians(-deg);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 eulerFromQuat(const glm::quat& q) {
  float y, x, z;
  glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
  return {wrapDegrees(-glm::degrees(x)), wrapDegrees(-glm::degrees(y)), wrapDegrees(-glm::degrees(z))};
}

}  // namespace wt
