#pragma once
// Keeps a looping effect going at its object while the object is active: the sparkle over an
// item that can be picked up, the glow over a finish zone. Runs without a particle system
// (headless) as a no-op.
#include <glm/glm.hpp>
#include <string>

#include "engine/scene/Fields.h"

namespace wt {

class EffectEmitter : public Component {
 public:
  static void describe(Fields& f);

  std::string effect;     ///< effects/<effect>.json; its emitters' "rate" streams play here
  glm::vec3 offset{0.f};  ///< from the object's position, world axes, metres

  void update() override;

 private:
  float clock_ = 0.f;
};

}  // namespace wt
