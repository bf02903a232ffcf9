#include "engine/render/ShadowFit.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace wt {

ShadowFit fitSunShadow(const CameraView& camera, const glm::vec3& towardSun, float distance, int mapSize,
                       float casterMargin) {
  ShadowFit fit;
  glm::mat4 inverse = glm::inverse(camera.projection * camera.view);
  glm::vec3 forward = -glm::vec3(glm::inverse(camera.view)[2]);
  forward = glm::normalize(forward);

  // The view volume cut off at `distance`: each corner ray from the near plane to the far plane
  // is stopped where its depth along the view direction reaches the shadow distance.
  glm::vec3 nearCorners[4], farCorners[4];
  glm::vec3 nearCenter(0.0f), farCenter(0.0f);
  int n = 0;
  for (float y : {-1.0f, 1.0f}) {
    for (float x : {-1.0f, 1.0f}) {
      glm::vec4 nearPoint = inverse * glm::vec4(x, y, -1.0f, 1.0f);
      glm::vec4 farPoint = inverse * glm::vec4(x, y, 1.0f, 1.0f);
      glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w;
      glm::vec3 b = glm::vec3(farPoint) / farPoint.w;
      float depthA = glm::dot(a - camera.position, forward);
      float depthB = glm::dot(b - camera.position, forward);
      float t = depthB > depthA ? std::clamp((distance - depthA) / (depthB - depthA), 0.0f, 1.0f) : 1.0f;
      nearCorners[n] = a;
      farCorners[n] = a + (b - a) * t;
      nearCenter += a * 0.25f;
      farCenter += farCorners[n] * 0.25f;
      ++n;
    }
  }
  // The smallest sphere centred on the slice's axis that holds both end quads: for a wide view
  // that centre sits near the far end, well short of the middle.
  float nearSpan = 0.0f, farSpan = 0.0f;
  for (int i = 0; i < 4; ++i) {
    nearSpan = std::max(nearSpan, glm::length(nearCorners[i] - nearCenter));
    farSpan = std::max(farSpan, glm::length(farCorners[i] - farCenter));
  }
  float length = glm::length(farCenter - nearCenter);
  float along = length > 1e-4f ? std::clamp((length * length + farSpan * farSpan - nearSpan * nearSpan) /
                                                (2.0f * length), 0.0f, length)
                               : 0.0f;
  glm::vec3 axis = length > 1e-4f ? (farCenter - nearCenter) / length : forward;
  glm::vec3 center = nearCenter + axis * along;
  float radius = std::max(std::sqrt(along * along + nearSpan * nearSpan),
                          std::sqrt((length - along) * (length - along) + farSpan * farSpan));
  // Rounded up so float noise as the camera turns does not change the texel size.
  radius = std::ceil(radius * 16.0f) / 16.0f;

  glm::vec3 sun = glm::normalize(towardSun);
  glm::vec3 up = std::abs(sun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  float texel = 2.0f * radius / static_cast<float>(std::max(mapSize, 1));
  glm::mat4 rotation = glm::lookAt(glm::vec3(0.0f), -sun, up);
  glm::vec3 local = glm::vec3(rotation * glm::vec4(center, 1.0f));
  local.x = std::floor(local.x / texel) * texel;
  local.y = std::floor(local.y / texel) * texel;
  center = glm::vec3(glm::inverse(rotation) * glm::vec4(local, 1.0f));

  fit.center = center;
  fit.radius = radius;
  fit.texelSize = texel;
  fit.view = glm::lookAt(center + sun * (radius + casterMargin), center, up);
  fit.projection = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + casterMargin);
  fit.viewProjection = fit.projection * fit.view;
  return fit;
}

}  // namespace wt
