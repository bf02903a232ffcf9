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
  // that is the horizon's own colour, so distant land melts into the sky. Sun and fill together
  // leave a surface facing the sun about as bright as its own colour, so pale sand and fur keep
  // their detail without a tone curve, and the shaded side about 40 % of it.
  glm::vec3 color{0.8f, 0.67f, 0.5f};
  glm::vec3 ambient{0.38f, 0.4f, 0.5f};
  glm::vec3 fogColor{0.92f, 0.83f, 0.72f};
  float fogStart = Lighting{}.fogStart;  ///< World units from the camera.
  float fogEnd = Lighting{}.fogEnd;      ///< Capped by the quality level's draw distance.
  glm::vec3 skyTop{0.33f, 0.53f, 0.84f};
  glm::vec3 skyHorizon{0.95f, 0.85f, 0.72f};

  Lighting lighting() const;
};

}  // namespace wt
