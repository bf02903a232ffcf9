#pragma once
// The rules of a survival run as content/survival/run.json gives them: how fast the needs fall
// and what restores them, where home and the boat are, the score's weights and the goals that
// take turns. Read once at the start of a run; a broken file throws one error naming the key.
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace wt {

class Content;

struct NeedRates {
  float hungerPerSecond = 0.f;              ///< [per scaled s, >= 0] of a full bar
  float thirstPerSecond = 0.f;              ///< [per scaled s, >= 0]
  float swimEnergyPerSecond = 0.f;          ///< while swimming [per scaled s, >= 0]
  float restEnergyPerSecond = 0.f;          ///< while at home and not swimming [per scaled s, >= 0]
  float healthPerEmptyNeedPerSecond = 0.f;  ///< lost for each need at zero [per scaled s, >= 0]
  float healthRegainPerSecond = 0.f;        ///< while no need is at zero [per scaled s, >= 0]
  float drink = 0.f;                        ///< thirst restored by one drink [0..1]
  struct Meal {
    std::string animal;  // the animal's tag: "goat"
    float hunger = 0.f;  ///< restored by the kill [0..1]
  };
  std::vector<Meal> meals;

  float mealOf(const std::string& animal) const;
};

struct GoalRule {
  enum class Kind { Hunt, Wood, Boat };
  std::string text;    // shown on the HUD: "Hunt 3 goats before dusk"
  Kind kind = Kind::Hunt;
  std::string animal;  // Hunt only: the tag counted
  int count = 1;       ///< kills, wood brought home, or 1 for reaching the boat [>= 1]
  bool byDusk = false; // missed (and replaced) when dusk comes first
};

struct Place {
  glm::vec2 center{0.f};  ///< [x, z], world units
  float radius = 1.f;     ///< [units, > 0]
  bool contains(const glm::vec3& p) const;
};

struct RunTuning {
  NeedRates needs;
  Place home, boat;
  float shoreReach = 2.f;  ///< how far from the water's edge a drink reaches [units]
  int scorePerDay = 1;
  int scorePerGoal = 1;
  std::vector<GoalRule> goals;  // at least one

  static RunTuning read(Content& content, const std::string& path);
};

}  // namespace wt
