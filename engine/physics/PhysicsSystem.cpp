#include "engine/physics/PhysicsSystem.h"

#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CollisionVolume.h"
#include "engine/physics/RigidBody.h"

namespace wt {

struct PhysicsSystem::Entry {
  CollisionVolume* volume = nullptr;  // null once the volume is destroyed
  SceneObject* object = nullptr;
  BodyId body;
  Ref<RigidBody> rigid;  // the owner when the body was made
  bool main = false;     // this body is `rigid`'s own
  MotionKind motion = MotionKind::Static;
  bool trigger = false;
  bool enabled = false;    // the volume is enabled and its object active
  bool unbuildable = false;  // its shape could not be made; tried again when next enabled
  bool kinematic = false;  // the RigidBody settings in force, for a main body
  bool gravity = true;
  uint32_t seenVersion = 0;
  SceneObject* seenParent = nullptr;
  uint32_t generation = 1;
  bool inUse = false;
  // What the partners of a destroyed volume see as the other object in their last events.
  bool removed = false;
  uint64_t removedAtStep = 0;
  std::string name, tag;
  glm::vec3 lastPosition{0.f};
  std::unique_ptr<SceneObject> standIn;

  uint64_t userId(uint32_t index) const { return (uint64_t(generation) << 32) | (uint64_t(index) + 1); }
};

PhysicsSystem::PhysicsSystem(Runtime& runtime, const PhysicsSettings& settings)
    : runtime_(runtime), world_(settings) {
  runtime_.addSubsystem(this);
}

PhysicsSystem::~PhysicsSystem() {
  runtime_.removeSubsystem(this);
  // Volumes that outlive the system must not call into it.
  for (Entry& e : entries_) {
    if (e.volume) {
      e.volume->system_ = nullptr;
      e.volume->record_ = 0;
    }
    if (RigidBody* rb = e.rigid.get()) rb->mainRecord_ = 0;
  }
}

// ---------------------------------------------------------------- volumes

uint32_t PhysicsSystem::newEntry(CollisionVolume& volume) {
  uint32_t index;
  if (!freeEntries_.empty()) {
    index = freeEntries_.back();
    freeEntries_.pop_back();
  } else {
    index = uint32_t(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[index];
  const uint32_t generation = e.generation;
  e = Entry{};
  e.generation = generation;
  e.inUse = true;
  e.volume = &volume;
  e.object = &volume.object();
  volume.system_ = this;
  volume.record_ = index + 1;
  return index;
}

PhysicsSystem::Entry* PhysicsSystem::entryOf(uint64_t userId) {
  const uint64_t slot = userId & 0xffffffffu;
  if (slot == 0 || slot > entries_.size()) return nullptr;
  Entry& e = entries_[slot - 1];
  return e.inUse && e.generation == uint32_t(userId >> 32) ? &e : nullptr;
}

const PhysicsSystem::Entry* PhysicsSystem::mainEntryOf(const RigidBody& body) const {
  const uint32_t r = body.mainRecord_;
  if (r == 0 || r > entries_.size()) return nullptr;
  const Entry& e = entries_[r - 1];
  return e.inUse && e.volume && e.main && e.rigid.get() == &body ? &e : nullptr;
}

void PhysicsSystem::makeBody(uint32_t index) {
  Entry& e = entries_[index];
  CollisionVolume& v = *e.volume;
  SceneObject& o = *e.object;
  BodyDesc desc;
  if (!v.buildShape(desc.shape, desc.shapeOffset)) return;

  RigidBody* rb = v.owningBody();
  e.rigid = rb;
  e.main = false;
  if (rb) {
    if (rb->group_ == 0) rb->group_ = nextGroup_++;
    desc.ignoreGroup = rb->group_;
    const bool ownObject = &rb->object() == &o;
    if (ownObject && !mainEntryOf(*rb) && !v.isTrigger && !v.concave()) {
      e.main = true;
      rb->mainRecord_ = index + 1;
      e.kinematic = rb->isKinematic;
      e.gravity = rb->useGravity;
      // A kinematic one starts static and turns kinematic when its object first moves: resting
      // kinematic bodies would cost a contact search against the ground every step.
      desc.motion = rb->isKinematic ? MotionKind::Static : MotionKind::Dynamic;
      desc.mass = rb->mass > 0.f ? rb->mass : 1.f;
      desc.gravity = rb->useGravity;
      desc.lockRotationX = rb->freezeRotationX;
      desc.lockRotationY = rb->freezeRotationY;
      desc.lockRotationZ = rb->freezeRotationZ;
    } else {
      // Riding a body that moves: kinematic at once, so that a tool switched on in a hand that
      // has not moved yet still touches what stands before it.
      desc.motion = v.concave() ? MotionKind::Static : MotionKind::Kinematic;
    }
  } else {
    desc.motion = MotionKind::Static;
  }
  desc.position = o.position();
  desc.rotation = o.rotation();
  desc.isTrigger = v.isTrigger;
  desc.userId = e.userId(index);
  try {
    e.body = world_.addBody(desc);
  } catch (const std::invalid_argument& ex) {
    const std::string text = "physics: object \"" + o.path() + "\", " + v.typeName() + ": " + ex.what();
    runtime_.log().once(LogLevel::Error, text, text);
    if (e.main) rb->mainRecord_ = 0;
    e.main = false;
    return;
  }
  e.motion = desc.motion;
  e.trigger = v.isTrigger;
  e.seenVersion = o.transformVersion();
  e.seenParent = o.parent();
}

void PhysicsSystem::dropBody(Entry& e) {
  if (e.body.empty()) return;
  world_.removeBody(e.body);
  e.body = {};
  if (RigidBody* rb = e.rigid.get(); rb && e.main && mainEntryOf(*rb) == &e) rb->mainRecord_ = 0;
  e.main = false;
}

void PhysicsSystem::volumeEnabled(CollisionVolume& volume) {
  const uint32_t index = volume.record_ ? volume.record_ - 1 : newEntry(volume);
  Entry& e = entries_[index];
  e.enabled = true;
  e.unbuildable = false;
  // A new body waits for the next step, so that fields set right after adding the volume count.
  if (!e.body.empty()) world_.setEnabled(e.body, true);
}

void PhysicsSystem::volumeDisabled(CollisionVolume& volume) {
  if (!volume.record_) return;
  Entry& e = entries_[volume.record_ - 1];
  if (!e.body.empty()) world_.setEnabled(e.body, false);
  e.enabled = false;
}

void PhysicsSystem::volumeDestroyed(CollisionVolume& volume) {
  if (!volume.record_) return;
  Entry& e = entries_[volume.record_ - 1];
  SceneObject& o = *e.object;
  e.name = o.name();
  e.tag = o.tag();
  e.lastPosition = o.position();
  dropBody(e);
  e.volume = nullptr;
  e.object = nullptr;
  e.removed = true;
  e.removedAtStep = steps_;
  removed_.push_back(volume.record_ - 1);
  volume.system_ = nullptr;
  volume.record_ = 0;
}

// ---------------------------------------------------------------- the step

void PhysicsSystem::syncSettings(Entry& e) {
  if (e.volume->isTrigger != e.trigger) {
    e.trigger = e.volume->isTrigger;
    world_.setTrigger(e.body, e.trigger);
  }
  if (!e.main) return;
  RigidBody* rb = e.rigid.get();
  if (!rb) return;
  if (rb->isKinematic != e.kinematic) {
    e.kinematic = rb->isKinematic;
    e.motion = e.kinematic ? MotionKind::Kinematic : MotionKind::Dynamic;
    world_.setMotion(e.body, e.motion);
  }
  if (rb->useGravity != e.gravity) {
    e.gravity = rb->useGravity;
    world_.setGravityEnabled(e.body, e.gravity);
  }
}

void PhysicsSystem::pushMoves() {
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (!e.inUse || !e.volume || !e.enabled) continue;
    if (e.body.empty()) {
      if (!e.unbuildable) makeBody(i);
      e.unbuildable = e.body.empty();
      continue;
    }
    syncSettings(e);
    SceneObject& o = *e.object;
    if (o.transformVersion() == e.seenVersion) continue;
    if (o.parent() != e.seenParent && e.volume->owningBody() != e.rigid.get()) {
      // Carried into another hierarchy (a character caught in a jaw): a body of the new owner.
      dropBody(e);
      makeBody(i);
      continue;
    }
    e.seenParent = o.parent();
    if (e.motion == MotionKind::Static && !e.volume->concave()) {
      e.motion = MotionKind::Kinematic;
      world_.setMotion(e.body, e.motion);
    }
    world_.setTransform(e.body, o.position(), o.rotation());
    e.seenVersion = o.transformVersion();
  }
}

void PhysicsSystem::writeBack() {
  constexpr float kSame = 1e-6f;
  for (Entry& e : entries_) {
    if (!e.inUse || !e.volume || !e.enabled || e.motion != MotionKind::Dynamic || e.body.empty()) continue;
    SceneObject& o = *e.object;
    const glm::vec3 p = world_.position(e.body);
    const glm::quat r = world_.rotation(e.body);
    const glm::vec3 dp = p - o.position();
    const glm::quat q = o.rotation();
    if (glm::dot(dp, dp) > kSame * kSame) o.setPosition(p);
    if (std::abs(glm::dot(r, q)) < 1.f - kSame) o.setRotation(r);
    e.seenVersion = o.transformVersion();
  }
}

SceneObject& PhysicsSystem::standIn(Entry& e) {
  if (!e.standIn) {
    e.standIn = std::make_unique<SceneObject>(runtime_, e.name);
    e.standIn->setTag(e.tag);
    e.standIn->setPosition(e.lastPosition);
  }
  return *e.standIn;
}

void PhysicsSystem::deliver(SceneObject& to, SceneObject& other, ContactKind kind) {
  const auto& components = to.components();
  // Index by index: a handler may add components, destroy either object or switch volumes off.
  for (size_t i = 0; i < components.size(); ++i) {
    if (!to.alive() || !to.activeInHierarchy() || !other.alive()) return;
    Component* c = components[i].get();
    if (!c->alive() || !c->enabled()) continue;
    switch (kind) {
      case ContactKind::CollisionBegin:
        runtime_.guarded(c, "onCollisionBegin", [&] { c->onCollisionBegin(other); });
        break;
      case ContactKind::CollisionStay:
        runtime_.guarded(c, "onCollisionStay", [&] { c->onCollisionStay(other); });
        break;
      case ContactKind::CollisionEnd:
        runtime_.guarded(c, "onCollisionEnd", [&] { c->onCollisionEnd(other); });
        break;
      case ContactKind::TriggerEnter:
        runtime_.guarded(c, "onTriggerEnter", [&] { c->onTriggerEnter(other); });
        break;
      case ContactKind::TriggerStay:
        runtime_.guarded(c, "onTriggerStay", [&] { c->onTriggerStay(other); });
        break;
      case ContactKind::TriggerExit:
        runtime_.guarded(c, "onTriggerExit", [&] { c->onTriggerExit(other); });
        break;
    }
  }
}

void PhysicsSystem::deliverEvents() {
  const std::vector<ContactEvent>& events = world_.events();
  for (size_t k = 0; k < events.size(); ++k) {
    const ContactEvent e = events[k];
    if (!world_.isLive(e)) continue;
    Entry* a = entryOf(e.userA);
    Entry* b = entryOf(e.userB);
    if (!a || !b || !a->object) continue;
    SceneObject* first = a->object;
    if (e.otherRemoved) {
      if (!b->removed) continue;
      deliver(*first, standIn(*b), e.kind);
      continue;
    }
    SceneObject* second = b->object;
    if (!second) continue;
    deliver(*first, *second, e.kind);
    // The first object's handlers may have switched the pair off or destroyed the second object.
    if (world_.isLive(e)) deliver(*second, *first, e.kind);
  }
}

void PhysicsSystem::freeRemoved() {
  // Removals before this step had their last events delivered just now; later ones wait.
  std::erase_if(removed_, [this](uint32_t index) {
    Entry& e = entries_[index];
    if (e.removedAtStep >= steps_) return false;
    e.standIn.reset();
    e.inUse = false;
    e.removed = false;
    e.rigid = nullptr;
    e.generation = e.generation + 1 == 0 ? 1 : e.generation + 1;
    freeEntries_.push_back(index);
    return true;
  });
}

void PhysicsSystem::physics(float scaledDt) {
  ++steps_;
  pushMoves();
  world_.step(scaledDt);
  writeBack();
  deliverEvents();
  freeRemoved();
}

// ---------------------------------------------------------------- queries

BodyId PhysicsSystem::bodyOf(const CollisionVolume& volume) const {
  if (volume.system_ != this || !volume.record_) return {};
  return entries_[volume.record_ - 1].body;
}

glm::vec3 PhysicsSystem::velocityOf(const RigidBody& body) const {
  const Entry* e = mainEntryOf(body);
  return e && !e->body.empty() ? world_.linearVelocity(e->body) : glm::vec3(0.f);
}

void PhysicsSystem::setVelocityOf(const RigidBody& body, const glm::vec3& velocity) {
  if (const Entry* e = mainEntryOf(body); e && !e->body.empty()) world_.setLinearVelocity(e->body, velocity);
}

}  // namespace wt
