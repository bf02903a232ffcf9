/*
 * Each update passes the object's position plus offset, the frame time and this component's clock
 * to sustainEffect(); an empty effect name skips it.
 */
#include "engine/render/EffectEmitter.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

namespace wt {

void EffectEmitter::describe(Fields& f) {
  f.field("effect", &EffectEmitter::effect).field("offset", &EffectEmitter::offset);
}

void EffectEmitter::update() {
  if (effect.empty()) return;
  sustainEffect(runtime(), effect, object().position() + offset, time().deltaTime, clock_);
}

}  // namespace wt
