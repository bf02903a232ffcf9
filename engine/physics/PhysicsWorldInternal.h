#pragma once
// Internal to engine/physics: the Bullet world behind PhysicsWorld and its body records.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeBuilderInternal.h"

namespace wt {

inline btVector3 toBt(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion toBt(glm::quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

// Bullet's user indices on every body: which slot it is, its ignore group, its query layers.
inline uint32_t slotOf(const btCollisionObject* o) { return uint32_t(o->getUserIndex()); }
inline uint32_t ignoreGroupOf(const btCollisionObject* o) { return uint32_t(o->getUserIndex2()); }
inline uint32_t layersOf(const btCollisionObject* o) { return uint32_t(o->getUserIndex3()); }
inline bool isTriggerObject(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Keeps out of the pair cache what must never touch: two static bodies, and bodies that share
// an ignore group.
class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct BodyRecord {
  BuiltShape shape;
  std::unique_ptr<btRigidBody> body;
  btTransform offset;  // the shape's frame in the body's frame
  MotionKind motion = MotionKind::Static;
  float mass = 1.f;
  bool gravity = true;
  bool enabled = false;
  bool alive = false;
  uint32_t generation = 1;
  uint64_t userId = 0;
};

struct PhysicsWorld::Impl {
  explicit Impl(const PhysicsSettings& s);
  ~Impl();

  BodyRecord* find(BodyId id);
  const BodyRecord* find(BodyId id) const;
  BodyId idOf(uint32_t slot) const { return BodyId{slot, bodies[slot].generation}; }
  // Applies the record's motion kind, mass and gravity to its Bullet body (out of the world).
  void configure(BodyRecord& r);
  void enterWorld(BodyRecord& r);
  void leaveWorld(BodyRecord& r);
  void collectTouches();

  PhysicsSettings settings;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  std::vector<BodyRecord> bodies;  // by slot
  std::vector<uint32_t> freeSlots;
  size_t liveCount = 0;
  ContactTracker contacts;
  std::vector<ContactEvent> events;
  double accumulator = 0.0;
};

}  // namespace wt
