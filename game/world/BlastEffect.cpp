#include "game/world/BlastEffect.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace wt {

void BlastEffect::describe(Fields& f) {
  f.field("lifetime", &BlastEffect::lifetime)
      .field("startScale", &BlastEffect::startScale)
      .field("peakScale", &BlastEffect::peakScale);
}

void BlastEffect::start() { object().setLocalScale(glm::vec3(startScale)); }

void BlastEffect::update() {
  age_ += time().deltaTime;
  const float t = std::clamp(age_ / std::max(lifetime, 1e-3f), 0.f, 1.f);
  // A fast swell and a slower fade: the flash reads as a blast, not a balloon.
  constexpr float kPeakAt = 1.f / 3.f;
  const float scale = t < kPeakAt ? startScale + (peakScale - startScale) * (t / kPeakAt)
                                  : peakScale * (1.f - (t - kPeakAt) / (1.f - kPeakAt));
  object().setLocalScale(glm::vec3(std::max(scale, 0.01f)));
  if (t >= 1.f) runtime().destroy(&object());
}

}  // namespace wt
