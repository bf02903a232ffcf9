#pragma once
// Euler angles in degrees (pitch, heading, roll) as scene files, clips and code write them:
// positive heading turns clockwise seen from above, positive pitch tilts the nose down;
// applied roll, then pitch, then heading.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace wt {

glm::quat quatFromEuler(const glm::vec3& degrees);
// Each angle in [0, 360).
glm::vec3 eulerFromQuat(const glm::quat& rotation);

}  // namespace wt
