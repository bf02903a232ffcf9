/*
 * Reports a volume's enabling, disabling and destruction to the physics system, and supplies its
 * world placement and navigation obstacle. The system is looked up at the first enable and kept
 * until destruction; without one, the notifications do nothing.
 */
#include "engine/physics/CollisionVolume.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"

namespace wt {

void CollisionVolume::onEnable() {
  if (!system_) system_ = runtime().subsystem<PhysicsSystem>();
  if (system_) system_->volumeEnabled(*this);
}

void CollisionVolume::onDisable() {
  if (system_) system_->volumeDisabled(*this);
}

void CollisionVolume::onDestroy() {
  if (system_) system_->volumeDestroyed(*this);
  system_ = nullptr;
}

RigidBody* CollisionVolume::owningBody() const {
  // The search starts at the volume's own object, so a body there wins over an ancestor's.
  for (SceneObject* o = &object(); o; o = o->parent()) {
    if (auto* rb = o->get<RigidBody>()) return rb;
  }
  return nullptr;
}

glm::vec3 CollisionVolume::worldCenter() const {
  return glm::vec3(object().worldMatrix() * glm::vec4(center, 1.f));
}

float CollisionVolume::worldYaw() const {
  // An unrotated right vector (1, 0, 0) gives 0, and (0, 0, -1) gives a quarter turn, +pi/2.
  const glm::vec3 r = object().right();
  return std::atan2(-r.z, r.x);
}

void CollisionVolume::addNavGeometry(NavBuildInput& input) const {
  if (isTrigger || walkable) return;
  // A body that moves on its own (a character and what it carries) is no obstacle.
  if (const RigidBody* rb = owningBody(); rb && !rb->isKinematic) return;
  NavObstacle obstacle;
  if (navObstacle(obstacle)) input.obstacles.push_back(obstacle);
}

}  // namespace wt
