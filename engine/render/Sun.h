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

  glm::vec3 color = Lighting{}.sunColor;
  glm::vec3 ambient = Lighting{}.ambient;
  glm::vec3 fogColor = Lighting{}.fogColor;
  float fogStart = Lighting{}.fogStart;  ///< World units from the camera.
  float fogEnd = Lighting{}.fogEnd;      ///< Capped by the quality level's draw distance.
  glm::vec3 skyTop = Lighting{}.skyTop;
  glm::vec3 skyHorizon = Lighting{}.skyHorizon;

  Lighting lighting() const;
};

}  // namespace wt
