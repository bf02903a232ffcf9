/*
 * Sends the two button events to the run's TraceSink under the button's object name; without that
 * service nothing is recorded, so callers need no check.
 */
#include "engine/ui/UiTrace.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TraceSink.h"

namespace wt {

void traceClick(Runtime& runtime, const SceneObject& button) {
  if (TraceSink* t = runtime.service<TraceSink>()) t->event("click", {{"object", button.name()}});
}

void traceClickIgnored(Runtime& runtime, const SceneObject& button, const char* reason) {
  if (TraceSink* t = runtime.service<TraceSink>()) t->event("click-ignored", {{"object", button.name()}, {"reason", reason}});
}

}  // namespace wt
