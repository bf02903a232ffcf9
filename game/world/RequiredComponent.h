#pragma once
// The component of type T on an object that the world's models always carry (the animator,
// the audio source, the navigation agent); its absence is reported like a missing field.
#include "engine/core/SceneObject.h"

namespace wt {

template <class T>
T& requiredComponent(const SceneObject& object, const char* what) {
  T* c = object.get<T>();
  if (!c) throw MissingReference(what);
  return *c;
}

}  // namespace wt
