#pragma once
// The point of view the render system draws from: a perspective camera at its object's world
// transform, looking along the object's forward axis. The scene's main camera is the one on
// the object named "Main Camera" (else the first active one).
#include <glm/glm.hpp>

#include "engine/render/RenderTypes.h"
#include "engine/scene/Fields.h"

namespace wt {

class Camera : public Component {
 public:
  static void describe(Fields& f);

  float fieldOfView = 60.f;  ///< Vertical, degrees. [Limit: 1..179]
  float near = 0.3f;         ///< Near clip plane, world units. [Limit: > 0]
  float far = 1000.f;        ///< Far clip plane, world units; the quality level's draw distance caps it.
  bool solidBackground = false;     ///< Clear to `background` instead of the sun's sky gradient.
  glm::vec3 background{0.2f, 0.3f, 0.4f};
  // Run time, not read from files: how far ahead the followed subject stands (SightLineFade
  // keeps it), so foliage on the way to it can clear. 0: none.
  float focusDistance = 0.f;

  // The view from this object's world transform (scale ignored) for a screen of `aspect`
  // (width / height), with the far plane at most `farLimit`.
  CameraView view(float aspect, float farLimit) const;
};

}  // namespace wt
