#pragma once
// The scene's light: sunlight shining along its object's forward axis, with the ambient
// light, the fog and the sky gradient. One per scene; without one the renderer's defaults
// apply.
#include <glm/glm.hpp>

#include "engine/render/RenderTypes.h"
#include "engine/scene/Fields.h"

namespace wt {

class Sun : public Component {
 public:
  static void describe(Fields& f);

  // A late-afternoon sun unless the scene says otherwise: warm light, a cool sky fill, and fog
  // that is the horizon's own colour, so distant land melts into the sky.
  glm::vec3 color{0.98f, 0.8f, 0.58f};
  glm::vec3 ambient{0.36f, 0.39f, 0.5f};
  glm::vec3 fogColor{0.93f, 0.8f, 0.66f};
  float fogStart = Lighting{}.fogStart;  ///< World units from the camera.
  float fogEnd = Lighting{}.fogEnd;      ///< Capped by the quality level's draw distance.
  glm::vec3 skyTop{0.32f, 0.5f, 0.82f};
  glm::vec3 skyHorizon{0.93f, 0.8f, 0.66f};

  Lighting lighting() const;
};

}  // namespace wt
