// Ray and overlap queries of PhysicsWorld.
#include <algorithm>

#include <glm/common.hpp>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldInternal.h"

namespace wt {

namespace {

// Decides whether a query considers a body at all. Triggers drop out unless asked for, and the
// body must share a layer bit with the mask: layers 0b0110 pass mask 0b0100, while mask 0 matches
// nothing.
bool sees(const QueryFilter& f, const btBroadphaseProxy* proxy) {
  const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (!f.includeTriggers && isTriggerObject(o)) return false;
  return (layersOf(o) & f.layerMask) != 0;
}

// The filter replaces Bullet's own group and mask test. It is held by reference, so it must
// outlive the query.
struct ClosestHit : btCollisionWorld::ClosestRayResultCallback {
  ClosestHit(const btVector3& from, const btVector3& to, const QueryFilter& f)
      : ClosestRayResultCallback(from, to), filter(f) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return sees(filter, proxy); }
  const QueryFilter& filter;
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
  Overlaps(const btCollisionObject* probe, const QueryFilter& f, std::vector<uint32_t>& slots)
      : probe(probe), filter(f), slots(slots) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return sees(filter, proxy); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Contact points may be reported while the surfaces are still apart; only a distance of 0 or
    // less counts as overlap.
    if (cp.getDistance() > 0.f) return 0.f;
    // The probe can arrive on either side of the pair, so the other body is found by comparison.
    const btCollisionObject* other = w0->getCollisionObject() == probe ? w1->getCollisionObject()
                                                                       : w0->getCollisionObject();
    slots.push_back(slotOf(other));
    return 0.f;
  }
  const btCollisionObject* probe;
  const QueryFilter& filter;
  std::vector<uint32_t>& slots;
};

// Replaces the contents of out with the bodies touching the shape. The probe is never added to the
// world, so it leaves no trace there.
void overlapWith(PhysicsWorld::Impl& w, btCollisionShape& shape, const btTransform& at,
                 const QueryFilter& filter, std::vector<BodyId>& out) {
  out.clear();
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(at);
  thread_local std::vector<uint32_t> slots;
  slots.clear();
  Overlaps result(&probe, filter, slots);
  w.world.contactTest(&probe, result);
  // A body is recorded once per contact point, so slots 7, 3, 7 become 3, 7: each body once, in
  // slot order.
  std::sort(slots.begin(), slots.end());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  for (uint32_t s : slots) out.push_back(w.idOf(s));
}

}  // namespace

std::optional<RayHit> PhysicsWorld::raycast(glm::vec3 from, glm::vec3 to, const QueryFilter& filter) const {
  // A ray of no length has no direction to test along, so it counts as a miss.
  if (from == to) return std::nullopt;
  const btVector3 a = toBt(from), b = toBt(to);
  ClosestHit hit(a, b, filter);
  impl_->world.rayTest(a, b, hit);
  if (!hit.hasHit()) return std::nullopt;
  const uint32_t slot = slotOf(hit.m_collisionObject);
  RayHit out;
  out.point = toGlm(hit.m_hitPointWorld);
  out.normal = toGlm(hit.m_hitNormalWorld.normalized());
  // The fraction runs from 0 at the start to 1 at the end: a hit 4 units along a ray of 10 gives
  // 0.4.
  out.fraction = float(hit.m_closestHitFraction);
  out.body = impl_->idOf(slot);
  out.userId = impl_->bodies[slot].userId;
  return out;
}

void PhysicsWorld::overlapSphere(glm::vec3 center, float radius, std::vector<BodyId>& out,
                                 const QueryFilter& filter) const {
  // A zero or negative radius becomes a tiny sphere, which acts as a point test.
  btSphereShape shape(std::max(radius, 1e-4f));
  overlapWith(*impl_, shape, btTransform(btQuaternion::getIdentity(), toBt(center)), filter, out);
}

void PhysicsWorld::overlapBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation,
                              std::vector<BodyId>& out, const QueryFilter& filter) const {
  btBoxShape shape(toBt(glm::max(halfExtents, glm::vec3(1e-4f))));
  overlapWith(*impl_, shape, btTransform(toBt(rotation), toBt(center)), filter, out);
}

}  // namespace wt
