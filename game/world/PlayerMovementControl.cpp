/*
 * Turns the joystick axes into motion, animation and sound once a frame, and answers physics
 * contacts in between. update() lets PlayerMovement() run while the HUD reports no other action,
 * and PlayerMovement() sends each step through travel(), which also feeds the distance log. The
 * contact handlers and the frame code meet in IsOnWater: contact with an object named "Tile" sets
 * it, and the next movement frame swims and drains energy because of it. The HUD flags and the
 * level's energy are shared state on the "GameManager" object, so a change made here is seen by
 * the HUD and level code too.
 */
#include "game/world/PlayerMovementControl.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CollisionVolume.h"
#include "engine/render/ParticleSystem.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiImage.h"
#include "game/world/GameManagerLinks.h"
#include "game/world/LifetimeCounter.h"
#include "game/world/RequiredComponent.h"

namespace wt {

namespace {

constexpr float kBackwardSpeed = 1.f;  // units per second per unit of AxisY: a third of forwards
constexpr float kMoveFade = 0.2f;
constexpr float kSwimFade = 0.9f;
constexpr float kIdleFade = 0.5f;
constexpr float kDeathFade = 0.5f;
constexpr int kLastStory = 9;  // story indices, as "StorySelected" holds them

// The two stories in which the finish zone is the injured partner.
bool isPartnerStory(int story) { return story == 4 || story == 7; }

void showAll(const std::vector<Ref<SceneObject>>& objects, bool show) {
  for (const auto& o : objects) o->setActive(show);
}

// The character's one audio source plays every sound it makes.
AudioSource& voiceOf(const SceneObject& character) { return requiredComponent<AudioSource>(character, "AudioSource"); }

bool isPickUp(const SceneObject& o) { return o.compareTag("reward") || o.compareTag("medicine"); }

// Footsteps, hits, tool changes and pick-ups wait for the source to fall silent, so steps follow
// one another at the pace of their clips; only the explosion cuts in.
void playWhenIdle(AudioSource& source, const ClipRef& clip) {
  if (source.isPlaying()) return;
  source.setClip(clip);
  source.play();
}

// A uniform choice, drawn only when the source is free to play it.
void playRandomWhenIdle(AudioSource& source, Random& random, const std::vector<ClipRef>& clips, const char* field) {
  // Tested here as well as in playWhenIdle(), so that a busy source costs no random draw and an
  // empty list is reported at the first moment a clip is really wanted.
  if (source.isPlaying()) return;
  if (clips.empty()) throw MissingReference(field);
  playWhenIdle(source, clips[static_cast<size_t>(random.range(0, static_cast<int>(clips.size())))]);
}

}  // namespace

void PlayerMovementControl::describe(Fields& f) {
  // The private clocks, the last splash time and the distance log are left out: they are run-time
  // state that starts from the defaults in the class.
  f.field("AxisX", &PlayerMovementControl::AxisX)
      .field("AxisY", &PlayerMovementControl::AxisY)
      .field("IsOnWater", &PlayerMovementControl::IsOnWater)
      .field("Hand", &PlayerMovementControl::Hand)
      .field("Explosion", &PlayerMovementControl::Explosion)
      .field("RunningFootSteps", &PlayerMovementControl::RunningFootSteps)
      .field("WalkingFootSteps", &PlayerMovementControl::WalkingFootSteps)
      .field("SwimmingSound", &PlayerMovementControl::SwimmingSound)
      .field("AttackSound", &PlayerMovementControl::AttackSound)
      .field("WeaponChangeSound", &PlayerMovementControl::WeaponChangeSound)
      .field("PickUpSound", &PlayerMovementControl::PickUpSound)
      .field("ExplosionSound", &PlayerMovementControl::ExplosionSound)
      .field("RunningDust", &PlayerMovementControl::RunningDust)
      .field("WaterSplash", &PlayerMovementControl::WaterSplash)
      .field("SwimRipples", &PlayerMovementControl::SwimRipples);
}

void PlayerMovementControl::start() { levelManager(*this).EnergyLevel = 1.f; }

void PlayerMovementControl::update() {
  GameUIControl& ui = gameUI(*this);
  // Entry 1 follows the hand object every frame. This must come before PlayerMovement(), because
  // OnWaterBehavior() hides the same buttons again while swimming; at() throws if the list has
  // fewer than two entries.
  ui.WeaponChangeAndHitButton.at(1)->setActive(Hand->activeInHierarchy());
  if (!ui.IsHitting && !ui.IsPickingUp && !ui.WeaponChanging && ui.isAlive) PlayerMovement();
  // Read after the movement, so the bar already shows this frame's swimming drain.
  ui.EnergyLevel->fillAmount = levelManager(*this).EnergyLevel;
}

void PlayerMovementControl::PlayerMovement() {
  SceneObject& self = object();
  Animator& anim = requiredComponent<Animator>(self, "Animator");
  const float dt = time().deltaTime;

  // At full deflection a frame of 0.02 s turns the body by 1 * 0.02 * 50 = 1 degree.
  if (AxisX > 0.f || AxisX < 0.f) self.rotateY(AxisX * dt * kTurnRate);

  // The threshold itself still walks: 0.7 lands here and anything above it runs. Both use the same
  // speed factor, so the pace grows smoothly across the threshold: at 0.02 s a frame, 0.5 moves
  // 0.03 units and 1.0 moves 0.06.
  if (AxisY > 0.f && AxisY <= kRunThreshold) {
    travel(AxisY * dt * kForwardSpeed);
    if (IsOnWater) {
      OnWaterBehavior();
      anim.crossFade("Swim", kSwimFade);
    } else {
      anim.crossFade("Walk_Forward", kMoveFade);
      WalkingFootStepClip();
    }
  }
  if (AxisY > kRunThreshold) {
    travel(AxisY * dt * kForwardSpeed);
    if (IsOnWater) {
      OnWaterBehavior();
      anim.crossFade("Swim", kSwimFade);
    } else {
      // An active hand object means a tool is shown, which picks the armed clip; walking and
      // idling use one clip either way.
      anim.crossFade(Hand->activeInHierarchy() ? "RunSword" : "Run", kMoveFade);
      RunningFootStepClip();
      sustainEffect(runtime(), RunningDust, self.position(), dt, dustClock_);
    }
  }
  // Here AxisY is negative, so the distance is too and the body moves back: -1 over 0.02 s gives
  // -0.02 units.
  if (AxisY < 0.f) {
    travel(AxisY * dt * kBackwardSpeed);
    if (IsOnWater) {
      OnWaterBehavior();
      anim.crossFade("Swim", kSwimFade);
    } else {
      anim.crossFade("Walk_Backward", kMoveFade);
      WalkingFootStepClip();
    }
  }
  if (AxisX == 0.f && AxisY == 0.f) {
    if (IsOnWater) {
      OnWaterBehavior();
      anim.crossFade("swimIdle", kIdleFade);
    } else {
      anim.crossFade("Idle", kIdleFade);
    }
  }
}

void PlayerMovementControl::travel(float distance) {
  object().moveForward(distance);
  // IsOnWater is read at the time of the step, so a step counts as swum or walked by where it was
  // made, not by where the character is when the log is flushed.
  distance_.add(prefs(), distance, IsOnWater);
}

// The log lives inside this component, so distance it still holds has to reach the store before
// the component goes.
void PlayerMovementControl::onDestroy() { distance_.flush(prefs()); }

void PlayerMovementControl::OnWaterBehavior() {
  LevelManager& level = levelManager(*this);
  // A time scale of 0 makes the drain below 0, so a paused game costs no energy. At scale 1 a full
  // bar of 1.0 lasts about 1 / 0.00023, or 4348 frames in the water.
  const float scale = time().timeScale;
  // A fixed step per frame, as the level's other drains are: the frame rate sets the pace.
  level.EnergyLevel = level.EnergyLevel + scale * -kEnergyDrain;
  if (level.EnergyLevel <= 0.f) level.MissionFailed();
  // Repeated every swimming frame, since update() may just have switched entry 1 on again;
  // onCollisionEnd() brings the buttons back.
  showAll(gameUI(*this).WeaponChangeAndHitButton, false);
  sustainEffect(runtime(), SwimRipples, object().position(), time().deltaTime, rippleClock_);
  AudioSource& source = voiceOf(object());
  // Restarting the clip whenever the source is silent makes the sound continuous. It starts at
  // normal speed alone, so a paused game stays quiet.
  if (!source.isPlaying() && scale == 1.f) {
    source.setClip(SwimmingSound);
    source.play();
  }
}

void PlayerMovementControl::WalkingFootStepClip() {
  playRandomWhenIdle(voiceOf(object()), random(), WalkingFootSteps, "WalkingFootSteps");
}

void PlayerMovementControl::RunningFootStepClip() {
  playRandomWhenIdle(voiceOf(object()), random(), RunningFootSteps, "RunningFootSteps");
}

void PlayerMovementControl::AttackSoundClip() {
  playRandomWhenIdle(voiceOf(object()), random(), AttackSound, "AttackSound");
}

void PlayerMovementControl::WeaponChangeSoundClip() {
  playWhenIdle(voiceOf(object()), WeaponChangeSound);
}

void PlayerMovementControl::PickUpSoundClip() {
  playWhenIdle(voiceOf(object()), PickUpSound);
}

void PlayerMovementControl::ExplosionSoundClip() {
  AudioSource& source = voiceOf(object());
  source.setClip(ExplosionSound);
  source.play();
}

// ---------------------------------------------------------------- contacts

void PlayerMovementControl::onCollisionStay(SceneObject& other) {
  if (other.name() != "Tile") return;
  // Contacts with the water may flicker at its edge: one splash per entry, not one a frame.
  if (!IsOnWater && time().scaledTime - lastSplashAt_ >= kSplashGap) {
    lastSplashAt_ = time().scaledTime;
    startEffect(runtime(), WaterSplash, object().position());
  }
  IsOnWater = true;
}

void PlayerMovementControl::onCollisionEnd(SceneObject& other) {
  if (other.name() != "Tile") return;
  IsOnWater = false;
  showAll(gameUI(*this).WeaponChangeAndHitButton, true);
}

void PlayerMovementControl::onTriggerStay(SceneObject& other) {
  if (!isPickUp(other)) return;
  GameUIControl& ui = gameUI(*this);
  ui.PickUpButton->setActive(true);
  // Until the HUD reports a pick-up under way, staying in the volume does no more than offer the
  // button.
  if (!ui.IsPickingUp) return;

  runtime().destroyAfter(&other, 1.f);
  // Off at once: the item must not be collected twice in the second it stays around.
  for (const auto& c : other.components()) {
    if (auto* volume = dynamic_cast<CollisionVolume*>(c.get())) volume->setEnabled(false);
  }
  ui.PickUpButton->setActive(false);
  LevelManager& level = levelManager(*this);
  level.MedicineAchive += 1;
  addToLifetimeCounter(prefs(), "Medicine", 1);
  addToLifetimeCounter(prefs(), "MedicineFound", 1);  // "Medicine" is the stock, spent and handed on
  // Called after the increment, so the level judges its goal with this item included.
  level.ManageLevelsThatRequireCollectionOfMedicine();
}

void PlayerMovementControl::onTriggerExit(SceneObject& other) {
  if (other.compareTag("reward")) gameUI(*this).PickUpButton->setActive(false);
}

void PlayerMovementControl::onTriggerEnter(SceneObject& other) {
  if (other.compareTag("Landmine")) {
    spawn(runtime(), Explosion, other.position(), glm::quat(1.f, 0.f, 0.f, 0.f));
    runtime().destroy(&other);
    ExplosionSoundClip();
    addToLifetimeCounter(prefs(), "LandminesTriggered", 1);
    // With this cleared, update() stops calling PlayerMovement(), whose next clip would replace
    // the death animation started below.
    gameUI(*this).isAlive = false;
    log().info("Game Over");
    requiredComponent<Animator>(object(), "Animator").crossFade("BlastDeath", kDeathFade);
    levelManager(*this).MissionFailed();
  }
  if (other.compareTag("Complete")) {
    LevelManager& level = levelManager(*this);
    const int story = prefs().getInt("StorySelected");
    if (story == kLastStory) {
      // The qualified name is needed because the start() override in this class hides the base
      // overload that takes an argument. Returning here keeps the ordinary mission ending from
      // starting as well.
      Component::start(level.StoryCompleted());
      return;
    }
    if (isPartnerStory(story)) {
      gameUI(*this).FriendInjuredLevel = false;
      addToLifetimeCounter(prefs(), "Medicine", -1);  // the medicine handed to the partner
    }
    // Hosted on the level controller, which outlives this character's contacts.
    static_cast<Component&>(level).start(level.WaitForCompleteMission());
  }
}

}  // namespace wt
