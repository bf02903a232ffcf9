/*
 * Starts the effect once at the object's position, then adds up frame time in age_ and destroys
 * the object when it reaches lifetime, 1.4 seconds by default.
 */
#include "game/world/BlastEffect.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

namespace wt {

void BlastEffect::describe(Fields& f) {
  f.field("effect", &BlastEffect::effect).field("lifetime", &BlastEffect::lifetime);
}

void BlastEffect::start() { startEffect(runtime(), effect, object().position()); }

void BlastEffect::update() {
  age_ += time().deltaTime;
  if (age_ >= lifetime) runtime().destroy(&object());
}

}  // namespace wt
