#include "engine/ui/UiTrace.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/host/Trace.h"

namespace wt {

void traceClick(Runtime& runtime, const SceneObject& button) {
  if (Trace* t = runtime.service<Trace>()) t->event("click", {{"object", button.name()}});
}

void traceClickIgnored(Runtime& runtime, const SceneObject& button, const char* reason) {
  if (Trace* t = runtime.service<Trace>()) t->event("click-ignored", {{"object", button.name()}, {"reason", reason}});
}

}  // namespace wt
