#pragma once
// A scene object: a name, one tag, an active flag, a transform in a parent/child hierarchy,
// and the components that give it behaviour.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeNames.h"

namespace wt {

class Runtime;

class SceneObject : public Tracked {
 public:
  SceneObject(Runtime& runtime, std::string name);
  ~SceneObject() override;

  Runtime& runtime() const { return *runtime_; }

  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  // Showing and hiding: activeSelf is this object's own flag; it is active in the hierarchy
  // only while every ancestor is active too.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  bool persistent() const { return persistent_; }
  // Taking part in the lifecycle (false while its file is still being bound).
  bool registered() const { return registered_; }
  // The path from the root: "UI/HUD/HitButton".
  std::string path() const;

  // Hierarchy.
  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  SceneObject* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  size_t childCount() const { return children_.size(); }
  // Finds a descendant by a relative path of names ("Hand/Axe").
  SceneObject* findChild(std::string_view path) const;
  // Re-parents the object; with keepWorld the world position and rotation stay as they are.
  void setParent(SceneObject* parent, bool keepWorld = true);

  // Transform, local to the parent.
  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalPosition(const glm::vec3& p);
  void setLocalRotation(const glm::quat& r);
  void setLocalScale(const glm::vec3& s);
  void setLocalEulerAngles(const glm::vec3& degrees);
  glm::vec3 localEulerAngles() const;

  // Transform in world space.
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void setPosition(const glm::vec3& p);
  void setRotation(const glm::quat& r);
  // Euler angles in degrees (pitch, heading, roll): positive heading turns clockwise seen
  // from above, positive pitch tilts the nose down; applied roll, then pitch, then heading.
  glm::vec3 eulerAngles() const;
  void setEulerAngles(const glm::vec3& degrees);
  const glm::mat4& worldMatrix() const;

  // Directions of the object's own axes in world space: +X right, +Y up, -Z forward.
  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;

  // Moves along the object's own axes by `localOffset`.
  void translateLocal(const glm::vec3& localOffset);
  // Moves along the object's own forward axis (negative moves backwards).
  void moveForward(float distance);
  // Rotates about the object's own vertical axis; positive turns right (clockwise from above).
  void rotateY(float degrees);
  // Turns the object so that its forward axis points at `target`, keeping world up.
  void lookAt(const glm::vec3& target);

  // Components.
  template <class T>
  T* get() const {
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && t->alive()) return t;
    }
    return nullptr;
  }
  template <class T, class... Args>
  T* add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    addComponent(std::move(c), registeredTypeName(typeid(T)));
    return raw;
  }
  Component* addComponent(std::unique_ptr<Component> component, std::string typeName);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Bumped on every change of the world transform of this object or an ancestor; lets the
  // physics and render layers notice transform-driven moves cheaply.
  uint32_t transformVersion() const { return transformVersion_; }

 private:
  friend class Runtime;
  void markTransformDirty();
  void refreshActiveInHierarchy(bool notify);
  void detachFromParent();

  Runtime* runtime_;
  std::string name_;
  std::string tag_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the runtime first activates the object
  bool persistent_ = false;
  bool registered_ = false;  // taking part in lifecycle (false while a file is still being bound)
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;

  glm::vec3 localPosition_{0.f};
  glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale_{1.f};
  mutable glm::mat4 world_{1.f};
  mutable bool worldDirty_ = true;
  uint32_t transformVersion_ = 0;
};

}  // namespace wt
