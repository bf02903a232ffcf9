/*
 * Stateless arithmetic turning density and camera distance into how many scatter copies to draw
 * and how large.
 */
#include "engine/render/RenderableScatter.h"

#include <algorithm>
#include <cmath>

namespace wt {

uint32_t scatterShare(uint32_t count, float density) {
  // Negated so that a NaN density also gives none.
  if (!(density > 0.f)) return 0;
  if (density >= 1.f) return count;
  return static_cast<uint32_t>(std::lround(static_cast<double>(count) * density));
}

float scatterFade(float distance, float fadeDistance) {
  if (!(fadeDistance > 0.f)) return 0.f;
  const float start = fadeDistance * 0.7f;
  if (distance <= start) return 1.f;
  if (distance >= fadeDistance) return 0.f;
  float t = (fadeDistance - distance) / (fadeDistance - start);
  // Smoothstep: its slope is zero at both ends, so shrinking starts and stops gently.
  return t * t * (3.f - 2.f * t);
}

float scatterThinning(float distance, float fadeDistance) {
  if (!(fadeDistance > 0.f)) return 0.f;
  constexpr float kFarShare = 1.f / 3.f;
  // At two thirds of fadeDistance t is 0.5, which keeps two thirds of the copies.
  const float t = std::clamp((distance / fadeDistance - 1.f / 3.f) * 1.5f, 0.f, 1.f);
  return 1.f + (kFarShare - 1.f) * t;
}

}  // namespace wt
