#pragma once
// What the island's life must not do in front of the player: the character the player steers,
// whether a spot is within its sight, and whether a spot is taken by a character (the player's
// or an animal, anything standing on a capsule).
#include <glm/glm.hpp>

namespace wt {

class Component;
class Runtime;
class SceneObject;

// The active character of the level controller's players; null before the run has placed one.
SceneObject* steeredCharacter(const Component& from);

// Horizontal distance below `sightDistance`: the island's fog and trees hide anything farther.
bool withinSight(const SceneObject* character, const glm::vec3& spot, float sightDistance);

// Some character's capsule stands closer than `clearance` (plus its own radius) to the spot.
// Walks every component: for the rare moment something is about to appear, not for every frame.
bool characterNear(const Runtime& runtime, const glm::vec3& spot, float clearance);

}  // namespace wt
