#include "engine/render/RenderableScatter.h"

#include <algorithm>
#include <cmath>

namespace wt {

uint32_t scatterShare(uint32_t count, float density) {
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
  return t * t * (3.f - 2.f * t);
}

}  // namespace wt
