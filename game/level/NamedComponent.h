#pragma once
// Finds a component on a scene object by the object's name, the way the level's components
// reach "GameManager", "MusicManager" or "Main Camera" at every use. A missing object or
// component throws MissingReference naming the object, so the runtime logs it and the
// operation ends there.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace wt {

inline SceneObject& namedObject(const Component& self, const char* objectName) {
  SceneObject* o = self.find(objectName);
  if (!o) throw MissingReference(objectName);
  return *o;
}

template <class T>
T& namedComponent(const Component& self, const char* objectName) {
  SceneObject* o = self.find(objectName);
  T* c = o ? o->get<T>() : nullptr;
  if (!c) throw MissingReference(objectName);
  return *c;
}

}  // namespace wt
