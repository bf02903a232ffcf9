/*
 * Breaks an obstacle when the right tool touches it, an axe for a tree and a hammer for a rock or
 * crate; the wrong tool only raises a message. onCollisionBegin picks the case from the two tags,
 * and DestroyAndInstantiate swaps the model for its pieces. The object itself stays for a while,
 * hidden and without its own collision, because it carries the pieces and the sound.
 */
#include "game/world/Destructible.h"

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CollisionVolume.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderableMesh.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/MinimapMarker.h"
#include "engine/ui/Text.h"
#include "game/level/GameUIControl.h"
#include "game/level/LevelManager.h"
#include "game/world/GameManagerLinks.h"
#include "game/world/LifetimeCounter.h"
#include "game/world/RequiredComponent.h"

namespace wt {

namespace {

// An obstacle is a model of several parts; all of them disappear together.
void hideMeshes(SceneObject& root) {
  // Walks the whole tree under root with an explicit stack; only mesh components are switched off,
  // so the objects and their other components stay as they are.
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    for (const auto& c : o->components()) {
      if (dynamic_cast<RenderableMesh*>(c.get())) c->setEnabled(false);
    }
    for (SceneObject* child : o->children()) stack.push_back(child);
  }
}

}  // namespace

void Destructible::describe(Fields& f) {
  f.field("destroyedVersion", &Destructible::destroyedVersion)
      .field("Reward", &Destructible::Reward)
      .field("CrushImpact", &Destructible::CrushImpact)
      .field("BreakEffect", &Destructible::BreakEffect);
}

void Destructible::onCollisionBegin(SceneObject& other) {
  SceneObject& self = object();
  if (other.compareTag("axe")) {
    if (self.compareTag("tree")) {
      log().info("Tree");
      LevelManager& level = levelManager(*this);
      // Counted before the level check, which then sees the new total.
      level.WoodAchieved += 1;
      level.ManageLevelsThatRequireCollectionOfObjects();
      DestroyAndInstantiate();
      CrushImpactClip();
      addToLifetimeCounter(prefs(), "Wood", 1);
    } else if (self.compareTag("rock")) {
      log().info("please use hammer to broke rocks");
      showMessage("Please use hammer to broke rocks.");
    } else if (self.compareTag("woodenCrade")) {
      showMessage("Please use hammer to broke wooden crade.");
    }
  } else if (other.compareTag("hammer")) {
    if (self.compareTag("tree")) {
      log().info("please use axe to cut trees");
      showMessage("Please use axe to cut trees.");
    } else if (self.compareTag("rock")) {
      log().info("Rock");
      LevelManager& level = levelManager(*this);
      level.RockAchieved += 1;
      level.ManageLevelsThatRequireCollectionOfObjects();
      DestroyAndInstantiate();
      CrushImpactClip();
      addToLifetimeCounter(prefs(), "Rock", 1);
    } else if (self.compareTag("woodenCrade")) {
      // A crate raises no level or lifetime count here; what it gives is the reward dropped in
      // DestroyAndInstantiate.
      DestroyAndInstantiate();
      CrushImpactClip();
      if (auto* marker = self.get<MinimapMarker>()) marker->remove();
    }
  }
}

void Destructible::showMessage(const char* text) {
  GameUIControl& ui = gameUI(*this);
  // Hosted here, so the pop-up's timer belongs to the obstacle that raised it.
  start(ui.InGamePopupShow());
  ui.InGamePopupText->text = text;
}

void Destructible::DestroyAndInstantiate() {
  SceneObject& self = object();
  const glm::vec3 position = self.position();
  const glm::quat rotation = self.rotation();
  SceneObject* pieces = spawn(runtime(), destroyedVersion, position, rotation);
  if (!BreakEffect.empty()) startEffect(runtime(), BreakEffect, position);

  // Must come before the pieces are parented below: hideMeshes walks the children and would hide
  // them too.
  hideMeshes(self);
  for (const auto& c : self.components()) {
    if (auto* volume = dynamic_cast<CollisionVolume*>(c.get())) volume->setEnabled(false);
  }
  // With its collision volumes off nothing holds the body up, and gravity would drag it and the
  // attached pieces down.
  if (auto* body = self.get<RigidBody>()) body->useGravity = false;
  if (pieces) pieces->setParent(&self);
  runtime().destroyAfter(&self, kRemoveAfter);

  // Two breaks in three drop something, but only crates carry rewards.
  const int roll = random().range(0, 3);
  // range gives 0, 1 or 2, so a crate drops nothing on 0. Reward is checked only past this test,
  // so an empty list is reported at the first break that should drop something.
  if (roll != 0 && !self.compareTag("tree") && !self.compareTag("rock")) {
    if (Reward.empty()) throw MissingReference("Reward");
    const TemplateRef& reward = Reward[static_cast<size_t>(random().range(0, static_cast<int>(Reward.size())))];
    spawn(runtime(), reward, position + glm::vec3(0.f, kRewardRise, 0.f), rotation);
  }
}

void Destructible::CrushImpactClip() {
  auto& source = requiredComponent<AudioSource>(object(), "AudioSource");
  // A clip already playing is left to finish rather than cut off.
  if (source.isPlaying()) return;
  source.setClip(CrushImpact);
  source.play();
}

}  // namespace wt
