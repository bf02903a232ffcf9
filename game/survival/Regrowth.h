#pragma once
// Trees, rocks and crates that grow back in the survival mode: every spot of
// content/survival/regrowth.json holds one obstacle of its kind from the start of the run; once a
// broken one is gone, a new one grows there after the kind's delay, but only while the spot is out
// of the player's sight and no character stands on it.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Fields.h"

namespace wt {

class Regrowth : public Component {
 public:
  static void describe(Fields& f);

  std::string tuning = "survival/regrowth.json";  // content path of the tuning file

  struct Spot {
    std::string kind;
    glm::vec3 position{0.f};
    Ref<SceneObject> obstacle;  // empty while it grows back
    bool growing = false;       // its delay has started
    double dueAt = 0;           // when it may grow back, while growing
  };
  const std::vector<Spot>& spots() const { return spots_; }
  int standing() const;

  // Spawned on creation, before the level's navigation surface is built, so animals walk round them.
  void onCreate() override;
  void update() override;
  void dumpState(nlohmann::json& out) const override;

 private:
  struct Kind {
    std::string name, templatePath;
    float regrowSeconds = 60.f;  ///< from a broken obstacle's removal to its regrowth. [scaled s]
  };
  bool grow(Spot& spot);
  const Kind& kindOf(const Spot& spot) const;

  std::vector<Kind> kinds_;
  std::vector<Spot> spots_;
  float sightDistance_ = 30.f;  ///< nothing grows closer to the player than this. [units]
  float clearance_ = 1.5f;      ///< nor closer to any character. [units]
  float retrySeconds_ = 1.f;
  bool ready_ = false;
};

}  // namespace wt
