#pragma once
// The survival mode's few landmines (content/survival/mines.json): laid when the run starts,
// each unmarked until the player has come within sight of it; from then on it carries a marker on
// the minimap, until it goes off.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Fields.h"
#include "engine/ui/MinimapMarker.h"

namespace wt {

class MineSightings : public Component {
 public:
  static void describe(Fields& f);

  std::string tuning = "survival/mines.json";  // content path of the tuning file

  struct Mine {
    Ref<SceneObject> object;  // empty once it has gone off
    bool seen = false;
  };
  const std::vector<Mine>& mines() const { return mines_; }

  void start() override;
  void update() override;
  void dumpState(nlohmann::json& out) const override;

 private:
  std::vector<Mine> mines_;
  float sightDistance_ = 6.f;  ///< a mine closer than this to the player has been seen. [units]
  glm::vec4 markerColor_{0.9f, 0.15f, 0.1f, 1.f};
  float markerSize_ = 8.f;
  MarkerShape markerShape_ = MarkerShape::Square;
};

}  // namespace wt
