#pragma once
// The base of the collision volume components: one shape in its object's frame that the physics
// system turns into a body while the component is enabled and its object active. A volume on an
// object with a RigidBody, or below one, moves with that body; any other volume is static until
// its object moves, and from then on kinematic (carried by its transform).
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/nav/NavGeometrySource.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Fields.h"

namespace wt {

class PhysicsSystem;
class RigidBody;

class CollisionVolume : public Component, public NavGeometrySource {
 public:
  bool isTrigger = false;    ///< reports enter/stay/exit and never pushes; may change at run time
  glm::vec3 center{0.f};     ///< shape centre in the object's frame, before the object's scale. [units]
  bool walkable = false;     ///< agents walk over it: it is not carved out of the navigation surface

  // The shape in the object's frame with the object's scale applied, and its centre; false when
  // there is nothing to build (an empty mesh, a terrain without heights). Read when the body is
  // made, in the first physics step after the volume is enabled: later changes of size fields or
  // scale do not reach it.
  virtual bool buildShape(ShapeDesc& shape, glm::vec3& offset) const = 0;
  // Triangle meshes and height fields: never dynamic, never promoted to kinematic.
  virtual bool concave() const { return false; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // The rigid body this volume moves with: on its own object or the nearest ancestor; null if none.
  RigidBody* owningBody() const;

  // Solid volumes that stand still carve an obstacle out of the navigation surface; triggers,
  // walkable volumes and volumes riding a dynamic rigid body do not.
  void addNavGeometry(NavBuildInput& input) const override;

 protected:
  // isTrigger, center and walkable, for the subclasses' describe().
  template <class T>
  static void describeCommon(Fields& f) {
    f.field("isTrigger", &T::isTrigger).field("center", &T::center).field("walkable", &T::walkable);
  }
  // The footprint carved out of the navigation surface, in world coordinates.
  virtual bool navObstacle(NavObstacle& /*out*/) const { return false; }
  // World position of the shape centre.
  glm::vec3 worldCenter() const;
  // Heading of the object about +Y in radians, counter-clockwise seen from above.
  float worldYaw() const;

 private:
  friend class PhysicsSystem;
  PhysicsSystem* system_ = nullptr;
  uint32_t record_ = 0;  // index of this volume's entry in the system
};

}  // namespace wt
