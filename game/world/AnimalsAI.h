#pragma once
// An animal of the level: patrols between its points on a navigation agent, resting at each with
// an idle clip; a land animal dies from one touch of a tool, the wild one (the crocodile) chases
// a swimming character nearby and bites whoever it touches.
#include <string>
#include <vector>

#include "engine/nav/NavigationAgent.h"
#include "engine/scene/Fields.h"

namespace wt {

class AnimalsAI : public Component {
 public:
  static void describe(Fields& f);

  std::vector<Ref<SceneObject>> PatrollingPoints;  // each with a trigger volume and a name of its own
  Ref<NavigationAgent> Animal;                     // looked up before the first frame
  Ref<SceneObject> CurrentDestination;
  float distance = 0.f;  // last distance to a swimming character (wild animal only)
  Ref<SceneObject> CrocodileJaw;
  int CurrentPoint = 0;
  int NewPoint = 0;
  int idleAnim1 = 0;
  int idleAnim2 = 0;
  std::string HitPuff = "HitPuff";  // effects/<name>.json, where a blow lands

  static constexpr float kRestSeconds = 20.f;
  static constexpr float kChaseRadius = 7.f;  // a swimmer strictly closer is chased
  // The stories keep the constants; the survival mode's nights lengthen the rest and widen the reach.
  float RestSeconds = kRestSeconds;  ///< rest at each patrol point, scaled seconds. [>= 0]
  float ChaseRadius = kChaseRadius;  ///< wild animal only. [units, >= 0]
  static constexpr float kRemoveAfterKill = 3.f;
  static constexpr float kFade = 0.5f;

  using Component::start;
  void start() override;
  void update() override;
  void onTriggerEnter(SceneObject& other) override;
  void onCollisionBegin(SceneObject& other) override;

  Sequence GotoNextPath();
  void RandomNumberGenerator();

 private:
  void headForCurrentPoint();
  void killed();
  void bite(SceneObject& character);
};

}  // namespace wt
