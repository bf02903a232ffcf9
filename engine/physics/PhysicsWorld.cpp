/*
 * Keeps rigid bodies in a table of reusable slots on top of a Bullet world and advances them in
 * fixed sub-steps. Methods that take a BodyId resolve it through find(), so a stale id finds
 * nothing rather than the body that now has its slot. A disabled body leaves the Bullet world but
 * keeps its record and can return. step() refills the event list from the contact table, which is
 * fed with the touches of each sub-step. Whoever delivers those events should ask isLive() just
 * before each one, because handlers may remove or disable bodies in between.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <stdexcept>

#include "engine/physics/PhysicsWorldInternal.h"

namespace wt {

namespace {

// A body with neither bit set is dynamic.
constexpr int kMotionFlags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;

void setFlag(btCollisionObject& o, int flag, bool on) {
  o.setCollisionFlags(on ? (o.getCollisionFlags() | flag) : (o.getCollisionFlags() & ~flag));
}

}  // namespace

// Rejects pairs before any contact is computed. Two static bodies never pair, nor do two bodies of
// the same non-zero group: 3 with 3 is skipped, while 3 with 0 and 0 with 0 go on.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
  if (a->isStaticObject() && b->isStaticObject()) return false;
  const uint32_t group = ignoreGroupOf(a);
  return group == 0 || group != ignoreGroupOf(b);
}

PhysicsWorld::Impl::Impl(const PhysicsSettings& s) : settings(s) {
  // The negated comparison also rejects NaN, which a test for <= 0 would let through.
  if (!(settings.fixedStep > 0.f)) throw std::invalid_argument("physics: the fixed step must be positive");
  // With a limit of 0 the loop in step() would never run and the time would be thrown away.
  settings.maxSubSteps = std::max(settings.maxSubSteps, 1);
  world.setGravity(toBt(settings.gravity));
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Resting and static bodies keep their bounds; teleports refresh them one by one.
  world.setForceUpdateAllAabbs(false);
  // A character teleported into a wall every frame must come out within a few steps, not
  // settle a hand's width inside it.
  world.getSolverInfo().m_erp2 = 0.8f;
}

// Bullet holds bare pointers to the enabled bodies, so they are taken out while both they and the
// world still exist.
PhysicsWorld::Impl::~Impl() {
  for (BodyRecord& r : bodies)
    if (r.alive && r.enabled) world.removeRigidBody(r.body.get());
}

// Both the slot and its generation must match: once slot 5 is freed and reused, an id of
// generation 1 no longer fits the record's 2 and gives null.
BodyRecord* PhysicsWorld::Impl::find(BodyId id) {
  if (id.empty() || id.index >= bodies.size()) return nullptr;
  BodyRecord& r = bodies[id.index];
  return r.alive && r.generation == id.generation ? &r : nullptr;
}

const BodyRecord* PhysicsWorld::Impl::find(BodyId id) const {
  return const_cast<Impl*>(this)->find(id);
}

void PhysicsWorld::Impl::configure(BodyRecord& r) {
  btRigidBody& b = *r.body;
  // setMassProps() updates only the static bit, so a body going from kinematic to dynamic would
  // otherwise stay kinematic.
  b.setCollisionFlags(b.getCollisionFlags() & ~kMotionFlags);
  if (r.motion == MotionKind::Dynamic) {
    btVector3 inertia(0, 0, 0);
    b.getCollisionShape()->calculateLocalInertia(r.mass, inertia);
    b.setMassProps(r.mass, inertia);
  } else {
    b.setMassProps(0.f, btVector3(0, 0, 0));  // marks it static
    if (r.motion == MotionKind::Kinematic) {
      // Zero mass has just set the static bit. It must go, or PairFilter would refuse this body's
      // pairs with static ones.
      setFlag(b, btCollisionObject::CF_STATIC_OBJECT, false);
      setFlag(b, btCollisionObject::CF_KINEMATIC_OBJECT, true);
    }
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
  }
  b.updateInertiaTensor();
  // The body's own gravity always rules, so re-entering the world never resets it.
  b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // The record remembers the gravity setting for every motion kind, so a later switch to dynamic
  // picks it up here.
  b.setGravity(r.gravity && r.motion == MotionKind::Dynamic ? toBt(settings.gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::enterWorld(BodyRecord& r) {
  btRigidBody& b = *r.body;
  // A kinematic body's velocity is worked out from its last position: start it at rest here.
  b.setInterpolationWorldTransform(b.getWorldTransform());
  world.addRigidBody(&b);
  // Forcing is needed because the plain setter cannot leave DISABLE_DEACTIVATION, which a formerly
  // kinematic body still has. Kinematic bodies stay awake so that their bounds are refreshed in
  // each sub-step; a dynamic one starts awake, so one enabled in mid-air falls.
  switch (r.motion) {
    case MotionKind::Static: b.forceActivationState(ISLAND_SLEEPING); break;
    case MotionKind::Kinematic: b.forceActivationState(DISABLE_DEACTIVATION); break;
    case MotionKind::Dynamic: b.forceActivationState(ACTIVE_TAG); b.setDeactivationTime(0.f); break;
  }
  const uint32_t slot = slotOf(&b);
  contacts.attach(slot, idOf(slot), r.userId, isTriggerObject(&b));
}

// Leaves the contact table to the caller: disabling also needs detach(), removal needs remove(),
// and a motion switch needs neither.
void PhysicsWorld::Impl::leaveWorld(BodyRecord& r) {
  world.removeRigidBody(r.body.get());
}

void PhysicsWorld::Impl::collectTouches() {
  const float reach = settings.touchDistance;
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    for (int k = 0; k < points; ++k) {
      // Bullet can keep a manifold for bodies that are merely near each other, so its existence
      // proves no touch. One point within reach is enough to report the pair.
      if (m->getContactPoint(k).getDistance() <= reach) {
        contacts.touch(slotOf(m->getBody0()), slotOf(m->getBody1()));
        break;
      }
    }
  }
}

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}

PhysicsWorld::~PhysicsWorld() = default;

// The description is checked before a slot is taken, so a rejected one throws and leaves the table
// unchanged.
BodyId PhysicsWorld::addBody(const BodyDesc& desc) {
  BuiltShape shape = buildShape(desc.shape);
  const MotionKind motion = desc.motion;
  if (motion == MotionKind::Dynamic && shape.concave)
    throw std::invalid_argument("physics: a triangle mesh or height field cannot be dynamic");
  if (motion == MotionKind::Dynamic && !(desc.mass > 0.f))
    throw std::invalid_argument("physics: a dynamic body needs a positive mass");

  Impl& w = *impl_;
  uint32_t slot;
  if (!w.freeSlots.empty()) {
    slot = w.freeSlots.back();
    w.freeSlots.pop_back();
  } else {
    slot = uint32_t(w.bodies.size());
    w.bodies.emplace_back();
  }
  BodyRecord& r = w.bodies[slot];
  r.shape = std::move(shape);
  // Leads from the object's pose to the Bullet body's. With an offset of (0, 1, 0), an unrotated
  // object at (5, 0, 0) has its body at (5, 1, 0), and position() undoes this.
  r.offset = btTransform(btQuaternion::getIdentity(), toBt(desc.shapeOffset) + r.shape.centre);
  r.motion = motion;
  r.mass = desc.mass > 0.f ? desc.mass : 1.f;  // kept for a later switch to dynamic
  r.gravity = desc.gravity;
  r.userId = desc.userId;
  r.alive = true;
  r.enabled = desc.enabled;

  // The zero mass is provisional, as configure() sets the real one. Without a motion state, poses
  // are read from and written to the body itself.
  btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, r.shape.shape.get());
  info.m_startWorldTransform = btTransform(toBt(desc.rotation), toBt(desc.position)) * r.offset;
  info.m_friction = std::max(desc.friction, 0.f);
  info.m_restitution = 0.f;
  r.body = std::make_unique<btRigidBody>(info);
  btRigidBody& b = *r.body;
  b.setUserIndex(int(slot));
  b.setUserIndex2(int(desc.ignoreGroup));
  b.setUserIndex3(int(desc.layers));
  b.setAngularFactor(btVector3(desc.lockRotationX ? 0.f : 1.f, desc.lockRotationY ? 0.f : 1.f,
                               desc.lockRotationZ ? 0.f : 1.f));
  // Contacts of a trigger are still found, so collectTouches() sees them, but the solver does not
  // push on them. The flag must be set before enterWorld(), which passes it to the contact table.
  setFlag(b, btCollisionObject::CF_NO_CONTACT_RESPONSE, desc.isTrigger);
  w.configure(r);
  ++w.liveCount;
  const BodyId id = w.idOf(slot);
  if (r.enabled) w.enterWorld(r);
  return id;
}

void PhysicsWorld::removeBody(BodyId id) {
  Impl& w = *impl_;
  BodyRecord* r = w.find(id);
  if (!r) return;
  if (r->enabled) w.leaveWorld(*r);
  w.contacts.remove(id);
  // The body points to its shape, so it is destroyed first, and only after it has left the world.
  r->body.reset();
  r->shape = BuiltShape{};
  r->alive = false;
  r->enabled = false;
  // Generation 0 is the empty id, so wrap past it.
  r->generation = r->generation + 1 == 0 ? 1 : r->generation + 1;
  w.freeSlots.push_back(id.index);
  --w.liveCount;
}

bool PhysicsWorld::contains(BodyId id) const { return impl_->find(id) != nullptr; }

uint64_t PhysicsWorld::userId(BodyId id) const {
  const BodyRecord* r = impl_->find(id);
  return r ? r->userId : 0;
}

size_t PhysicsWorld::bodyCount() const { return impl_->liveCount; }

void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
  Impl& w = *impl_;
  BodyRecord* r = w.find(id);
  // An unchanged state must stop here, or the body would be added to Bullet a second time.
  if (!r || r->enabled == enabled) return;
  r->enabled = enabled;
  if (enabled) {
    w.enterWorld(*r);
  } else {
    w.leaveWorld(*r);
    w.contacts.detach(id.index);
  }
}

bool PhysicsWorld::isEnabled(BodyId id) const {
  const BodyRecord* r = impl_->find(id);
  return r && r->enabled;
}

void PhysicsWorld::setTrigger(BodyId id, bool isTrigger) {
  Impl& w = *impl_;
  BodyRecord* r = w.find(id);
  if (!r || isTriggerObject(r->body.get()) == isTrigger) return;
  setFlag(*r->body, btCollisionObject::CF_NO_CONTACT_RESPONSE, isTrigger);
  w.contacts.setTrigger(id.index, isTrigger);
}

void PhysicsWorld::setMotion(BodyId id, MotionKind motion) {
  Impl& w = *impl_;
  BodyRecord* r = w.find(id);
  if (!r || r->motion == motion) return;
  // Checked before the body leaves the world, so a refused switch changes nothing.
  if (motion == MotionKind::Dynamic && r->shape.concave)
    throw std::invalid_argument("physics: a triangle mesh or height field cannot be dynamic");
  // Bullet sorts bodies by motion kind when they enter the world, so they leave and come back;
  // the contact table is ours and goes on as if nothing happened.
  if (r->enabled) w.leaveWorld(*r);
  r->motion = motion;
  w.configure(*r);
  if (r->enabled) w.enterWorld(*r);
}

MotionKind PhysicsWorld::motion(BodyId id) const {
  const BodyRecord* r = impl_->find(id);
  return r ? r->motion : MotionKind::Static;
}

void PhysicsWorld::setGravityEnabled(BodyId id, bool enabled) {
  Impl& w = *impl_;
  BodyRecord* r = w.find(id);
  if (!r || r->gravity == enabled) return;
  r->gravity = enabled;
  r->body->setGravity(enabled && r->motion == MotionKind::Dynamic ? toBt(w.settings.gravity)
                                                                  : btVector3(0, 0, 0));
  // A sleeping body would otherwise ignore the change until something else woke it.
  r->body->activate(true);
}

void PhysicsWorld::setTransform(BodyId id, glm::vec3 position, glm::quat rotation) {
  Impl& w = *impl_;
  BodyRecord* r = w.find(id);
  if (!r) return;
  btRigidBody& b = *r->body;
  const btTransform t = btTransform(toBt(rotation), toBt(position)) * r->offset;
  if (r->motion == MotionKind::Dynamic) {
    // A teleport keeps only the vertical speed, so a fall goes on: (3, -4, 1) becomes (0, -4, 0).
    const btScalar vy = b.getLinearVelocity().y();
    b.setCenterOfMassTransform(t);
    b.setLinearVelocity(btVector3(0, vy, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.activate(true);
  } else {
    b.setWorldTransform(t);
    // A kinematic body keeps its old interpolation pose, as the next sub-step takes its velocity
    // from the gap: 0.1 units in a step of 0.02 s makes 5 per second. A static body has no
    // velocity, so both poses move together.
    if (r->motion == MotionKind::Static) b.setInterpolationWorldTransform(t);
  }
  // Sleeping bodies get no automatic bounds update. A disabled body has no bounds in the world and
  // gets them on entering.
  if (r->enabled) w.world.updateSingleAabb(&b);
}

// An unknown id gives the origin, which a real body may also occupy; contains() tells the two
// apart.
glm::vec3 PhysicsWorld::position(BodyId id) const {
  const BodyRecord* r = impl_->find(id);
  if (!r) return glm::vec3(0.f);
  return toGlm((r->body->getWorldTransform() * r->offset.inverse()).getOrigin());
}

glm::quat PhysicsWorld::rotation(BodyId id) const {
  const BodyRecord* r = impl_->find(id);
  if (!r) return glm::quat(1.f, 0.f, 0.f, 0.f);
  // The shape offset carries no rotation, so the body's rotation is the shape's.
  return toGlm(r->body->getWorldTransform().getRotation());
}

void PhysicsWorld::setLinearVelocity(BodyId id, glm::vec3 velocity) {
  BodyRecord* r = impl_->find(id);
  // The velocity of a kinematic body follows from its moves, so only dynamic bodies accept one.
  if (!r || r->motion != MotionKind::Dynamic) return;
  r->body->setLinearVelocity(toBt(velocity));
  r->body->activate(true);
}

glm::vec3 PhysicsWorld::linearVelocity(BodyId id) const {
  const BodyRecord* r = impl_->find(id);
  return r ? toGlm(r->body->getLinearVelocity()) : glm::vec3(0.f);
}

void PhysicsWorld::step(float dt) {
  Impl& w = *impl_;
  // Events last until the next call. Pending ones are taken over even if dt is 0 or too short for
  // a sub-step.
  w.events.clear();
  w.contacts.takePending(w.events);
  if (dt > 0.f) w.accumulator += double(dt);
  const double fixed = double(w.settings.fixedStep);
  // Frames of exactly one fixed step must each run one sub-step despite float rounding.
  constexpr double kTolerance = 1e-6;
  int ran = 0;
  // Whole steps are run and the rest is kept: with a step of 0.02 and a limit of at least 2, a
  // frame of 0.05 runs two and leaves 0.01.
  while (w.accumulator + kTolerance >= fixed && ran < w.settings.maxSubSteps) {
    // A sub-step limit of 0 makes Bullet advance once by exactly this time, without an accumulator
    // of its own.
    w.world.stepSimulation(btScalar(fixed), 0, btScalar(fixed));
    w.collectTouches();
    w.accumulator -= fixed;
    ++ran;
  }
  // A frame too long to catch up with is dropped rather than carried into the next ones.
  if (w.accumulator + kTolerance >= fixed) w.accumulator = 0.0;
  // The tolerance can let a sub-step start slightly early and leave a tiny negative remainder.
  w.accumulator = std::max(w.accumulator, 0.0);
  // Without a sub-step no touches were gathered, and closing the step would make lasting contacts
  // look ended.
  if (ran > 0) w.contacts.finishStep(w.events);
}

const std::vector<ContactEvent>& PhysicsWorld::events() const { return impl_->events; }

bool PhysicsWorld::isLive(const ContactEvent& e) const {
  const BodyRecord* a = impl_->find(e.a);
  if (!a) return false;
  // The other body's id no longer resolves after its removal, so it must not be looked up.
  if (e.otherRemoved) return true;
  const BodyRecord* b = impl_->find(e.b);
  if (!b) return false;
  const bool ending = e.kind == ContactKind::CollisionEnd || e.kind == ContactKind::TriggerExit;
  // An end or exit still counts when a body is disabled, since disabling is one of its causes; the
  // other kinds need both bodies enabled.
  return ending || (a->enabled && b->enabled);
}

}  // namespace wt
