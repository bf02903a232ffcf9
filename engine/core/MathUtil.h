#pragma once
// Small vector helpers the components share.
#include <glm/glm.hpp>

namespace wt {

// Moves `current` towards `target` by at most `maxStep`; never overshoots.
inline glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxStep) {
  const glm::vec3 d = target - current;
  const float len = glm::length(d);
  if (len <= maxStep || len < 1e-9f) return target;
  return current + d / len * maxStep;
}

}  // namespace wt
