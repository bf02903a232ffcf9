#pragma once
// The island's light through the survival day, on the scene's Sun object: sun (or moon)
// colour, ambient, fog and sky blend between the keys of content/survival/day.json by the
// survival clock's hour, and the light's height over the horizon with them. At night the
// moon lights the island a dark, readable blue.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Fields.h"

namespace wt {

class Sun;

struct LightKey {
  float at = 0.f;  ///< fraction of the day [0..1], keys in rising order
  glm::vec3 sun{1.f}, ambient{0.4f}, fog{0.8f}, skyTop{0.3f}, skyHorizon{0.8f};
  float elevation = 45.f;  ///< the light's height over the horizon [degrees, 1..90]
};

// The light at `fraction`, blended between the two keys around it.
LightKey lightAt(const std::vector<LightKey>& keys, float fraction);

class IslandLight : public Component {
 public:
  static void describe(Fields& f);

  std::string tuning = "survival/day.json";  // the same file as the clock's

  void start() override;
  void lateUpdate() override;

 private:
  std::vector<LightKey> keys_;
  float yaw_ = 135.f;
};

}  // namespace wt
