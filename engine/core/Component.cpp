/*
 * Passes a component's requests on to the runtime of its scene object, so most calls here need
 * object_ to be set.
 */
#include "engine/core/Component.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace wt {

Runtime& Component::runtime() const { return object_->runtime(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // While the object is unregistered or inactive, only the flag changes and the runtime is not
  // told.
  if (!object_ || !object_->registered() || !object_->activeInHierarchy()) return;
  if (on) {
    runtime().componentActivated(this);
  } else {
    runtime().componentDeactivated(this);
  }
}

// alive() is tested before object_ is followed, so a destroyed component answers false without
// touching its object.
bool Component::activeAndEnabled() const { return enabled_ && alive() && object_->activeInHierarchy(); }

void Component::start(Sequence sequence) { runtime().sequences().start(this, std::move(sequence)); }

SceneObject* Component::find(std::string_view name) const { return runtime().find(name); }
const Time& Component::time() const { return runtime().time(); }
Log& Component::log() const { return runtime().log(); }
Random& Component::random() const { return runtime().random(); }
PrefsStore& Component::prefs() const { return runtime().prefs(); }

}  // namespace wt
