#pragma once
// The persistent single-instance rule shared by the service components: the first live
// instance of a class registers itself and survives scene loads; any later one destroys its
// own object at once, before anything else of it runs.
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace wt {

template <class T>
class SingleInstance {
 public:
  // Call from onCreate. Returns false when this newcomer was destroyed.
  static bool claim(T* self) {
    if (T::instance && T::instance->alive()) {
      self->runtime().destroyNow(&self->object());
      return false;
    }
    T::instance = self;
    self->runtime().markPersistent(&self->object());
    return true;
  }
  // Call from onDestroy.
  static void release(T* self) {
    if (T::instance == self) T::instance = nullptr;
  }
};

}  // namespace wt
