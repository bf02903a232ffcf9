#pragma once
// The island's wildlife in the survival mode: every zone keeps between none and its cap of each
// kind of animal, full from the start. A killed animal is replaced after its kind's respawn delay,
// at a spot of its zone on the navigation surface that the player cannot see and no character
// stands on, and it
// patrols only its zone's points. At night land animals walk slower and rest longer, and the
// crocodile reaches farther for a swimmer and swims faster. Tuning: content/survival/wildlife.json.
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Fields.h"
#include "game/survival/WildlifeTuning.h"

namespace wt {

class AnimalsAI;
class CapsuleVolume;
class NavigationAgent;
class NavigationSystem;
class Terrain;

class WildlifeZones : public Component {
 public:
  static void describe(Fields& f);

  std::string tuning = "survival/wildlife.json";  // content path of the tuning file

  struct Census {
    std::string zone, kind;
    int living = 0, cap = 0;
  };
  // Living animals (not dying) per zone and kind, in the file's order; empty until set up.
  std::vector<Census> census() const;
  bool ready() const { return setUp_; }
  // Every zone holds its cap of every kind (as of this frame's update).
  bool full() const;
  bool night() const { return night_; }

  void start() override;
  void update() override;
  void dumpState(nlohmann::json& out) const override;

 private:
  struct Animal {
    Ref<SceneObject> object;
    Ref<CapsuleVolume> body;  // switched off the moment the animal is killed
    Ref<NavigationAgent> legs;
    Ref<AnimalsAI> ai;
    float daySpeed = 0.f;
    float dayRest = 0.f;
    float dayReach = 0.f;
    bool wild = false;
  };
  struct Slot {
    size_t zone = 0, kind = 0;
    int cap = 0;
    std::vector<Animal> living;
    std::vector<double> due;  // when each missing animal may come back
  };

  void setUp();
  // A newcomer at a free spot of the slot's zone; `unseen`: out of the player's sight too.
  bool trySpawn(Slot& slot, bool unseen);
  std::optional<glm::vec3> freeSpot(const WildlifeZone& zone, bool unseen);
  glm::vec3 onSurface(glm::vec2 ground, uint32_t areaMask) const;
  void applyTimeOfDay(Animal& animal) const;

  std::optional<WildlifeTuning> tuning_;
  NavigationSystem* navigation_ = nullptr;
  const Terrain* terrain_ = nullptr;
  std::vector<std::vector<Ref<SceneObject>>> patrolPoints_;  // per zone
  std::vector<Slot> slots_;
  bool setUp_ = false;
  bool night_ = false;
  int spawned_ = 0;  // names newcomers uniquely
};

}  // namespace wt

// Cost. Every frame: one look at each living animal's body and the clock. Only when a replacement
// is due: up to spawnTries nearest-point queries on the surface, each tried spot checked against
// the player's sight and then every capsule of the scene; a failed attempt waits retrySeconds.
// The whole survival frame (22 animals at their caps, physics, navigation, every component) costs
// about 0.2 ms on one core headless; bench/survival_bench.cpp measures it over a half-hour run.
