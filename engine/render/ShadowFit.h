#pragma once
// Where the sun's shadow map looks: an orthographic box around the part of the view within the
// shadow distance, moved only in whole shadow-map texels so shadow edges do not crawl as the
// camera moves.
#include <glm/glm.hpp>

#include "engine/render/RenderTypes.h"

namespace wt {

struct ShadowFit {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 viewProjection{1.0f};
  glm::vec3 center{0.0f};  ///< Centre of the covered sphere, world units.
  float radius = 0.0f;     ///< Radius of the covered sphere, world units.
  float texelSize = 0.0f;  ///< World size of one shadow-map texel.
};

// Casters up to `casterMargin` units beyond the covered sphere towards the sun still cast into it.
ShadowFit fitSunShadow(const CameraView& camera, const glm::vec3& towardSun, float distance, int mapSize,
                       float casterMargin = 40.0f);

}  // namespace wt
