#pragma once
// Runs the scene's collision volumes and rigid bodies on one PhysicsWorld. In the frame's physics
// step it pushes transform-driven moves into the world (objects whose transformVersion() changed),
// advances it by the frame's scaled time, writes dynamic bodies' poses back to their objects and
// hands every contact event to the enabled components of both objects. It joins the runtime's
// frame when made and leaves it when destroyed; one per run (tests make one on their world).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Subsystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace wt {

class Runtime;
class SceneObject;
class CollisionVolume;
class RigidBody;

class PhysicsSystem : public Subsystem {
 public:
  explicit PhysicsSystem(Runtime& runtime, const PhysicsSettings& settings = {});
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  void physics(float scaledDt) override;

  PhysicsWorld& world() { return world_; }
  const PhysicsWorld& world() const { return world_; }
  // The body behind a volume; empty while it has none (never enabled, or nothing to build).
  BodyId bodyOf(const CollisionVolume& volume) const;
  glm::vec3 velocityOf(const RigidBody& body) const;
  void setVelocityOf(const RigidBody& body, const glm::vec3& velocity);

 private:
  friend class CollisionVolume;
  struct Entry;

  // Called by the volumes' lifecycle hooks.
  void volumeEnabled(CollisionVolume& volume);
  void volumeDisabled(CollisionVolume& volume);
  void volumeDestroyed(CollisionVolume& volume);

  uint32_t newEntry(CollisionVolume& volume);
  Entry* entryOf(uint64_t userId);
  const Entry* mainEntryOf(const RigidBody& body) const;
  void makeBody(uint32_t index);
  void dropBody(Entry& e);
  void pushMoves();
  void syncSettings(Entry& e);
  void writeBack();
  void deliverEvents();
  void deliver(SceneObject& to, SceneObject& other, ContactKind kind);
  SceneObject& standIn(Entry& e);
  void freeRemoved();

  Runtime& runtime_;
  PhysicsWorld world_;
  std::vector<Entry> entries_;
  std::vector<uint32_t> freeEntries_;
  std::vector<uint32_t> removed_;  // destroyed volumes whose last events are still to come
  uint32_t nextGroup_ = 1;
  uint64_t steps_ = 0;
};

}  // namespace wt

// Contact rules. Every event goes to each enabled component of an object active in the hierarchy,
// first on the pair's first object, then on the second. A disabled volume's contacts end with one
// end/exit delivered in the next physics step, and nothing reaches it again until it is enabled.
// When an object is destroyed its partners still get their end/exit in the next step, but `other`
// is then a stand-in object that carries the destroyed object's name, tag and last position: the
// dead object is never called. Triggers report enter/stay/exit to both objects.
//
// A volume's body is made in the first physics step after the volume is first enabled, so that
// fields set right after adding it in code count; from then on enabling and disabling switch it.
//
// Motion rules. A RigidBody's body is the first solid convex volume on the RigidBody's own object;
// the other volumes of its hierarchy (triggers beside it, tools in a hand) are kinematic followers
// sharing its ignore group; followers are kinematic from the start. A kinematic RigidBody's own
// body and a volume with no RigidBody above it are static until their object first moves, and
// kinematic from then on: a resting one costs nothing (and a static pair is never reported). Re-parenting an object moves its volumes to the new owner's group.
