/*
 * Names the component's settings for the field system and forwards velocity reads and writes to
 * the physics subsystem, storing no velocity here. Without that subsystem a read gives zero and a
 * write is dropped.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsSystem.h"

namespace wt {

void RigidBody::describe(Fields& f) {
  f.field("mass", &RigidBody::mass)
      .field("useGravity", &RigidBody::useGravity)
      .field("isKinematic", &RigidBody::isKinematic)
      .field("freezeRotationX", &RigidBody::freezeRotationX)
      .field("freezeRotationY", &RigidBody::freezeRotationY)
      .field("freezeRotationZ", &RigidBody::freezeRotationZ);
}

glm::vec3 RigidBody::velocity() const {
  const PhysicsSystem* s = runtime().subsystem<PhysicsSystem>();
  return s ? s->velocityOf(*this) : glm::vec3(0.f);
}

void RigidBody::setVelocity(const glm::vec3& v) {
  if (PhysicsSystem* s = runtime().subsystem<PhysicsSystem>()) s->setVelocityOf(*this, v);
}

}  // namespace wt
