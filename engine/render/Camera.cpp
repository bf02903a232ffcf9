/*
 * Turns a camera's settings and its object's world transform into view and projection matrices,
 * forcing the settings into usable ranges first.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace wt {

void Camera::describe(Fields& f) {
  f.field("fieldOfView", &Camera::fieldOfView)
      .field("near", &Camera::near)
      .field("far", &Camera::far)
      .field("solidBackground", &Camera::solidBackground)
      .field("background", &Camera::background);
}

CameraView Camera::view(float aspect, float farLimit) const {
  const SceneObject& o = object();
  CameraView v;
  v.position = o.position();
  v.focusDistance = focusDistance;
  v.view = glm::lookAt(v.position, v.position + o.forward(), o.up());
  const float zNear = std::max(near, 1e-3f);
  // Twice the near distance is the least far plane: with near 0.3, a farLimit of 0.1 gives 0.6.
  const float zFar = std::max(std::min(far, farLimit), zNear * 2.f);
  const float fov = std::clamp(fieldOfView, 1.f, 179.f);
  v.projection = glm::perspective(glm::radians(fov), std::max(aspect, 1e-3f), zNear, zFar);
  return v;
}

}  // namespace wt
