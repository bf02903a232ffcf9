#pragma once
// Makes its object's collision volume a moving body: dynamic (pushed by contacts and pulled by
// gravity, its pose written back to the object every physics step) or kinematic (carried by the
// object's transform). Volumes on child objects ride along and never touch this body's own volumes.
#include <cstdint>

#include "engine/scene/Fields.h"

namespace wt {

class RigidBody : public Component {
 public:
  static void describe(Fields& f);

  float mass = 1.f;              ///< [kg, > 0]; read when the body is made
  bool useGravity = true;        ///< may change at run time
  bool isKinematic = false;      ///< moved only by its transform; may change at run time
  bool freezeRotationX = false;  ///< a character keeps upright by freezing X and Z; read when made
  bool freezeRotationY = false;
  bool freezeRotationZ = false;

  // The body's velocity in world units per second (zero while kinematic or without physics).
  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& v);

 private:
  friend class PhysicsSystem;
  uint32_t group_ = 0;         // the ignore group shared by every volume of this hierarchy
  uint32_t mainRecord_ = 0;    // the physics system's entry of the volume that is this body, + 1
};

}  // namespace wt
