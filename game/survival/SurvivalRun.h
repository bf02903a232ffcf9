#pragma once
// The survival run on the object "GameManager" of the survival scene: places the chosen animal
// at home, follows its needs, the goals and the score frame by frame, lets it drink at the
// water's edge with the pick-up button, and ends the run when health runs out or the island
// kills the animal (a landmine, the crocodile). The story's level controller on the same object
// stays switched off: its counters are what the world's contacts raise, and its story outcome
// is never shown here. Rules: content/survival/run.json.
#include <optional>
#include <string>

#include "engine/scene/Fields.h"
#include "game/survival/Goals.h"
#include "game/survival/Needs.h"
#include "game/survival/RunTuning.h"

namespace wt {

class SurvivalClock;
class SurvivalEnd;
class Terrain;
class Text;
class UiImage;

class SurvivalRun : public Component {
 public:
  static void describe(Fields& f);

  std::string tuning = "survival/run.json";  // content path of the run's rules
  Ref<SceneObject> Home;                     // where the animal starts, inside the home place
  float HomeYAngle = 0.f;                    ///< the animal's heading at the start [degrees]
  Ref<UiImage> HealthFill, HungerFill, ThirstFill, EnergyFill;
  Ref<Text> DayText, GoalText, ScoreText;
  Ref<SurvivalEnd> End;

  // Kept in the store under "SurvivalAnimal" (0-2, the level's player index).
  static constexpr const char* kAnimalKey = "SurvivalAnimal";

  void start() override;
  void update() override;
  void lateUpdate() override;
  void dumpState(nlohmann::json& out) const override;

  int score() const;
  int daysSurvived() const;
  bool over() const { return !cause_.empty(); }
  const Needs* needs() const { return needs_ ? &*needs_ : nullptr; }

 private:
  void placeAnimal();
  void watchTheWorld();
  void followTheClock();
  void offerDrink();
  bool nearWater() const;
  void showHud();
  void endRun(const std::string& cause);
  Sequence ShowEnd();

  std::optional<RunTuning> tuning_;
  std::optional<Needs> needs_;
  std::optional<Goals> goals_;
  SurvivalClock* clock_ = nullptr;
  const Terrain* terrain_ = nullptr;
  float waterHeight_ = 0.f;
  Ref<SceneObject> animal_;
  // What the world had raised when last looked at: kills and wood come in as counter steps.
  int goats_ = 0, deer_ = 0, rabbits_ = 0, wood_ = 0, mines_ = 0;
  bool wasNight_ = false;
  bool wasPickingUp_ = false;
  bool offeringDrink_ = false;
  int daysShown_ = -1, scoreShown_ = -1, goalShown_ = -1;
  std::string cause_;
  int finalDays_ = 0, finalScore_ = 0;
};

}  // namespace wt
