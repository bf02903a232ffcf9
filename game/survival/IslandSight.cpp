/*
 * Answers what is asked before something appears or is revealed on the island: who the player
 * steers, and how near a spot is to that character or to a capsule. Distances are measured on the
 * ground plane, so a difference in height does not count.
 */
#include "game/survival/IslandSight.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/ShapeVolumes.h"
#include "game/level/LevelManager.h"

namespace wt {

namespace {

float groundDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

SceneObject* steeredCharacter(const Component& from) {
  SceneObject* manager = from.find("GameManager");
  const LevelManager* level = manager ? manager->get<LevelManager>() : nullptr;
  if (!level) return nullptr;
  for (const auto& player : level->Players) {
    SceneObject* p = player.get();
    if (p && p->activeInHierarchy()) return p;
  }
  return nullptr;
}

// A null character sees nothing, so callers need no check of their own before a player exists.
bool withinSight(const SceneObject* character, const glm::vec3& spot, float sightDistance) {
  return character && groundDistance(character->position(), spot) < sightDistance;
}

bool characterNear(const Runtime& runtime, const glm::vec3& spot, float clearance) {
  bool near = false;
  runtime.forEachComponent([&](Component* c) {
    // The walk goes on after a hit, so this keeps a later capsule from overwriting the result.
    if (near) return;
    const auto* capsule = dynamic_cast<const CapsuleVolume*>(c);
    if (!capsule || !capsule->activeAndEnabled()) return;
    near = groundDistance(capsule->object().position(), spot) < clearance + capsule->radius;
  });
  return near;
}

}  // namespace wt
