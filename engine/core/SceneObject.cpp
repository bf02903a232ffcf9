/*
 * Keeps a node of the scene tree: its active state, its place in space and its components. Local
 * position, rotation and scale are what is stored; the world matrix is built from them on demand
 * and cached until a change here or in an ancestor marks it dirty. World setters convert to local
 * values through the parent. Active state flows from parent to child and triggers the runtime's
 * activation steps, but only once the object is registered, so no hooks run while a scene is being
 * built.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/EulerAngles.h"
#include "engine/core/Runtime.h"

namespace wt {

namespace {

constexpr glm::vec3 kUp{0.f, 1.f, 0.f};

}  // namespace

SceneObject::SceneObject(Runtime& runtime, std::string name) : runtime_(&runtime), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::setName(std::string name) {
  if (registered_ && alive()) runtime_->unindexName(this);
  name_ = std::move(name);
  if (registered_ && alive()) runtime_->indexName(this);
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active || !alive()) return;
  activeSelf_ = active;
  // Before registration only the flag is kept; activateLoaded() applies it later.
  if (registered_) refreshActiveInHierarchy(true);
}

void SceneObject::refreshActiveInHierarchy(bool notify) {
  const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  if (now != activeInHierarchy_) {
    // Stored before the hooks run, because componentActivated() checks it before calling onEnable.
    activeInHierarchy_ = now;
    if (notify) {
      if (now) {
        runtime_->activateComponents(*this);
      } else {
        for (size_t i = 0; i < components_.size(); ++i) runtime_->componentDeactivated(components_[i].get());
      }
    }
  }
  // A hook above may have destroyed this object, and its children with it.
  if (!alive()) return;
  // Goes by index, since hooks may add or remove children and would invalidate iterators.
  for (size_t i = 0; i < children_.size(); ++i) {
    SceneObject* c = children_[i];
    if (c->alive()) c->refreshActiveInHierarchy(notify);
  }
}

std::string SceneObject::path() const {
  if (!parent_) return name_;
  return parent_->path() + "/" + name_;
}

SceneObject* SceneObject::findChild(std::string_view path) const {
  const SceneObject* at = this;
  // Takes one name per step: "Arm/Hand" finds the child Arm, then Hand under it. An empty path
  // gives the object itself. Inactive children count, and among siblings of one name only the
  // first live one is searched.
  while (!path.empty() && at) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (SceneObject* c : at->children_) {
      if (c->alive() && c->name_ == part) {
        next = c;
        break;
      }
    }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(at);
}

void SceneObject::detachFromParent() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_ = nullptr;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  // Read before the parent changes, as both are worked out through the old parent. Scale is not
  // carried over: the local scale stays as it was.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  detachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    setPosition(worldPos);
    setRotation(worldRot);
  }
  // Needed when keepWorld is false, since then no setter has marked the cached matrix.
  markTransformDirty();
  if (registered_) refreshActiveInHierarchy(true);
}

void SceneObject::markTransformDirty() {
  worldDirty_ = true;
  ++transformVersion_;
  // Goes on down even if this node was already dirty, so descendants' transformVersion_ moves too.
  for (SceneObject* c : children_) c->markTransformDirty();
}

void SceneObject::setLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  markTransformDirty();
}
void SceneObject::setLocalRotation(const glm::quat& r) {
  localRotation_ = glm::normalize(r);
  markTransformDirty();
}
void SceneObject::setLocalScale(const glm::vec3& s) {
  localScale_ = s;
  markTransformDirty();
}
void SceneObject::setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }
glm::vec3 SceneObject::localEulerAngles() const { return eulerFromQuat(localRotation_); }

const glm::mat4& SceneObject::worldMatrix() const {
  if (worldDirty_) {
    glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.f), localScale_);
    // Asking the parent first also refreshes any dirty ancestors.
    world_ = parent_ ? parent_->worldMatrix() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

glm::vec3 SceneObject::position() const { return glm::vec3(worldMatrix()[3]); }

glm::quat SceneObject::rotation() const {
  // Multiplies the stored rotations instead of reading them from the matrix, where scale is mixed
  // in.
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

// Multiplies axis by axis and ignores rotation, so it is only approximate under a turned parent
// with uneven scale.
glm::vec3 SceneObject::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void SceneObject::setPosition(const glm::vec3& p) {
  if (parent_) {
    // With an unrotated parent at x = 10 and scale 2, world x = 14 becomes local x = 2.
    setLocalPosition(glm::vec3(glm::inverse(parent_->worldMatrix()) * glm::vec4(p, 1.f)));
  } else {
    setLocalPosition(p);
  }
}

void SceneObject::setRotation(const glm::quat& r) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * r : r);
}

glm::vec3 SceneObject::eulerAngles() const { return eulerFromQuat(rotation()); }
void SceneObject::setEulerAngles(const glm::vec3& degrees) { setRotation(quatFromEuler(degrees)); }

glm::vec3 SceneObject::forward() const { return glm::normalize(rotation() * glm::vec3(0, 0, -1)); }
glm::vec3 SceneObject::right() const { return glm::normalize(rotation() * glm::vec3(1, 0, 0)); }
glm::vec3 SceneObject::up() const { return glm::normalize(rotation() * glm::vec3(0, 1, 0)); }

void SceneObject::translateLocal(const glm::vec3& localOffset) {
  // The offset is rotated but not scaled, so it is in world units whatever the parents' scale.
  setPosition(position() + rotation() * localOffset);
}

void SceneObject::moveForward(float distance) { translateLocal({0.f, 0.f, -distance}); }

void SceneObject::rotateY(float degrees) {
  // A clockwise turn seen from above is a negative rotation about +Y.
  setLocalRotation(localRotation_ * glm::angleAxis(glm::radians(-degrees), kUp));
}

void SceneObject::lookAt(const glm::vec3& target) {
  const glm::vec3 from = position();
  glm::vec3 dir = target - from;
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  // Looking almost straight up or down, the cross product with kUp would nearly vanish, so another
  // axis stands in.
  const glm::vec3 upHint = std::abs(glm::dot(dir, kUp)) > 0.9999f ? glm::vec3(0, 0, -1) : kUp;
  // The object's axes: +X right, +Y up, -Z forward.
  const glm::vec3 right = glm::normalize(glm::cross(dir, upHint));
  const glm::vec3 up = glm::cross(right, dir);
  // The third column is +Z, the object's back, hence the minus sign.
  setRotation(glm::quat_cast(glm::mat3(right, up, -dir)));
}

Component* SceneObject::addComponent(std::unique_ptr<Component> component, std::string typeName) {
  Component* raw = component.get();
  // Owner and type name are set before the runtime is told, because activation and error reports
  // use them.
  raw->object_ = this;
  raw->typeName_ = std::move(typeName);
  components_.push_back(std::move(component));
  if (registered_) {
    runtime_->componentAdded(raw);
    if (activeInHierarchy_) runtime_->componentActivated(raw);
  }
  return raw;
}

}  // namespace wt
