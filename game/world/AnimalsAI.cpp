/*
 * Runs an animal as a cycle driven by triggers: headForCurrentPoint sends the agent off, entering
 * the destination's trigger starts GotoNextPath, and that rests and then heads for the next point.
 * update diverts only the wild animal, by aiming its agent at a swimmer. Collisions break the
 * cycle: a tool kills a land animal, and the wild one bites a player. CurrentPoint, shared by
 * these steps, must stay a valid index into PatrollingPoints, which has to be filled before start.
 */
#include "game/world/AnimalsAI.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeVolumes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/MinimapMarker.h"
#include "game/audio/SoundManager.h"
#include "game/level/GameUIControl.h"
#include "game/level/LevelManager.h"
#include "game/level/NamedComponent.h"
#include "game/world/GameManagerLinks.h"
#include "game/world/LifetimeCounter.h"
#include "game/world/PlayerMovementControl.h"
#include "game/world/RequiredComponent.h"

namespace wt {

namespace {

bool isWild(const SceneObject& o) { return o.compareTag("wild"); }

}  // namespace

void AnimalsAI::describe(Fields& f) {
  f.field("PatrollingPoints", &AnimalsAI::PatrollingPoints)
      .field("Animal", &AnimalsAI::Animal)
      .field("CurrentDestination", &AnimalsAI::CurrentDestination)
      .field("distance", &AnimalsAI::distance)
      .field("CrocodileJaw", &AnimalsAI::CrocodileJaw)
      .field("CurrentPoint", &AnimalsAI::CurrentPoint)
      .field("NewPoint", &AnimalsAI::NewPoint)
      .field("idleAnim1", &AnimalsAI::idleAnim1)
      .field("idleAnim2", &AnimalsAI::idleAnim2)
      .field("HitPuff", &AnimalsAI::HitPuff)
      .field("RestSeconds", &AnimalsAI::RestSeconds)
      .field("ChaseRadius", &AnimalsAI::ChaseRadius);
}

void AnimalsAI::start() {
  Animal = &requiredComponent<NavigationAgent>(object(), "Animal");
  Animal.setFieldName("Animal");
  if (PatrollingPoints.empty()) throw MissingReference("PatrollingPoints");
  CurrentPoint = random().range(0, static_cast<int>(PatrollingPoints.size()));
  idleAnim1 = random().range(1, 2);
  // No clip yet: until the first arrival the model shows its default clip.
  headForCurrentPoint();
}

void AnimalsAI::headForCurrentPoint() {
  SceneObject* point = PatrollingPoints.at(static_cast<size_t>(CurrentPoint)).require();
  Animal->setDestination(point->position());
  CurrentDestination = point;
}

void AnimalsAI::onTriggerEnter(SceneObject& other) {
  SceneObject* destination = CurrentDestination.get();
  // Compared by name, so triggers of other points crossed on the way are ignored; points sharing a
  // name would be mistaken for each other.
  if (destination && other.name() == destination->name()) start(GotoNextPath());
}

Sequence AnimalsAI::GotoNextPath() {
  // The next point is drawn before the rest, but CurrentDestination changes only in
  // headForCurrentPoint after it.
  RandomNumberGenerator();
  Animator& anim = requiredComponent<Animator>(object(), "Animator");
  anim.crossFade("idle" + std::to_string(idleAnim1), kFade);
  co_await wait(RestSeconds);
  headForCurrentPoint();
  anim.crossFade(isWild(object()) ? "swim" : "run", kFade);
}

void AnimalsAI::RandomNumberGenerator() {
  const int count = static_cast<int>(PatrollingPoints.size());
  // With a single point there is no other to go to: the animal stays and only changes its idle.
  const bool needOtherPoint = count > 1;
  // range leaves out its upper end, so idleAnim2 is 1 or 2 and the retry makes the two clips
  // alternate: after 1 comes 2, then 1. Demanding another point when count is 1 would loop
  // forever, as NewPoint could only be 0.
  do {
    NewPoint = random().range(0, count);
    idleAnim2 = random().range(1, 3);
  } while ((needOtherPoint && NewPoint == CurrentPoint) || idleAnim2 == idleAnim1);
  CurrentPoint = NewPoint;
  idleAnim1 = idleAnim2;
}

void AnimalsAI::update() {
  if (!isWild(object())) return;
  const LevelManager& level = levelManager(*this);
  // With several swimmers in reach the last one in Players wins, since each new destination
  // replaces the one before.
  for (const auto& player : level.Players) {
    if (!player->activeInHierarchy()) continue;
    const auto* control = player->get<PlayerMovementControl>();
    if (!control || !control->IsOnWater) continue;
    distance = glm::distance(player->position(), object().position());
    if (distance < ChaseRadius) Animal->setDestination(player->position());
  }
}

void AnimalsAI::onCollisionBegin(SceneObject& other) {
  if ((other.compareTag("axe") || other.compareTag("hammer")) && !isWild(object())) killed();
  if (other.compareTag("Player") && isWild(object())) bite(other);
}

void AnimalsAI::killed() {
  SceneObject& self = object();
  Animal->speed = 0.f;
  startEffect(runtime(), HitPuff, self.position());
  requiredComponent<Animator>(self, "Animator").crossFade("death", kFade);
  // Besides ending further hits on the body, this is the sign by which WildlifeZones counts the
  // animal as lost, well before the object goes after 3 seconds.
  if (auto* body = self.get<CapsuleVolume>()) body->setEnabled(false);
  runtime().destroyAfter(&self, kRemoveAfterKill);
  if (auto* marker = self.get<MinimapMarker>()) marker->remove();

  LevelManager& level = levelManager(*this);
  // Raised before the level check below, so that check sees this kill. A land animal with another
  // tag adds to this count only.
  level.HuntedAnimal += 1;
  if (self.compareTag("goat")) {
    addToLifetimeCounter(prefs(), "Goat", 1);
  } else if (self.compareTag("rabbit")) {
    addToLifetimeCounter(prefs(), "Rabbit", 1);
    log().info("INSIDE");
  } else if (self.compareTag("deer")) {
    addToLifetimeCounter(prefs(), "Deer", 1);
    log().info(std::to_string(prefs().getInt("Deer")));
  }
  level.ManageLevelsThatRequireHuntingAnimals();
}

void AnimalsAI::bite(SceneObject& character) {
  requiredComponent<Animator>(object(), "Animator").crossFade("biteLow", kFade);
  gameUI(*this).isAlive = false;
  character.setParent(CrocodileJaw.require());
  levelManager(*this).MissionFailed();
  // A local position is relative to the parent, so this has to follow setParent; zero puts the
  // character at the jaw's origin.
  character.setLocalPosition(glm::vec3(0.f));
  // Carried by the jaw from now on, and never bitten twice.
  if (auto* body = character.get<CapsuleVolume>()) body->setEnabled(false);
  // Kinematic, so gravity and contacts don't pull the character off the jaw.
  if (auto* rigid = character.get<RigidBody>()) rigid->isKinematic = true;
  namedComponent<SoundManager>(*this, "SoundManager").BiteSoundClip();
}

}  // namespace wt
