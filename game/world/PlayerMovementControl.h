#pragma once
// A player character: turns and moves from the joystick's axes, picks its animation clip,
// chains footsteps, drains the swimming energy in the water, and reacts to what it touches
// (water, pick-ups, landmines, the finish zone).
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Fields.h"
#include "engine/scene/TemplateRef.h"
#include "game/progress/DistanceLog.h"

namespace wt {

class PlayerMovementControl : public Component {
 public:
  static void describe(Fields& f);

  float AxisX = 0.f;  // -1 full left .. 1 full right; written by the joystick
  float AxisY = 0.f;  // -1 full down .. 1 full up
  bool IsOnWater = false;
  Ref<SceneObject> Hand;
  TemplateRef Explosion;
  std::vector<ClipRef> RunningFootSteps;
  std::vector<ClipRef> WalkingFootSteps;
  ClipRef SwimmingSound;
  std::vector<ClipRef> AttackSound;
  ClipRef WeaponChangeSound;
  ClipRef PickUpSound;
  ClipRef ExplosionSound;
  // Effects (effects/<name>.json): under running feet, on entering the water, while swimming.
  std::string RunningDust = "DustPuff";
  std::string WaterSplash = "Splash";
  std::string SwimRipples = "WaterRipple";

  static constexpr float kTurnRate = 50.f;         // degrees per second per unit of AxisX
  static constexpr float kForwardSpeed = 3.f;      // units per second per unit of AxisY
  static constexpr float kRunThreshold = 0.7f;     // AxisY above this runs
  static constexpr float kEnergyDrain = 0.00023f;  // per frame in the water, times the time scale
  static constexpr float kSplashGap = 1.5f;        // scaled seconds between two splashes

  void start() override;
  void update() override;

  void PlayerMovement();
  void OnWaterBehavior();
  void WalkingFootStepClip();
  void RunningFootStepClip();
  void AttackSoundClip();
  void WeaponChangeSoundClip();
  void PickUpSoundClip();
  void ExplosionSoundClip();

  void onCollisionStay(SceneObject& other) override;
  void onCollisionEnd(SceneObject& other) override;
  void onTriggerEnter(SceneObject& other) override;
  void onTriggerStay(SceneObject& other) override;
  void onTriggerExit(SceneObject& other) override;
  void onDestroy() override;

 private:
  // Moves forward (negative: back) and adds the distance to the lifetime walked or swum.
  void travel(float distance);

  DistanceLog distance_;
  float dustClock_ = 0.f, rippleClock_ = 0.f;
  double lastSplashAt_ = -1e9;
};

}  // namespace wt
