#include "engine/world/TerrainPaint.h"

#include <algorithm>
#include <limits>

namespace wt {
namespace {

float smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

// Puts a layer of the given cover over what is already painted.
void over(TerrainLayers& l, float& layer, float cover) {
  const float keep = 1.f - cover;
  l.grass *= keep;
  l.path *= keep;
  l.sand *= keep;
  l.mud *= keep;
  l.rock *= keep;
  layer += cover;
}

}  // namespace

float distanceToTrails(const std::vector<Trail>& trails, glm::vec2 p) {
  float best = std::numeric_limits<float>::max();
  for (const Trail& t : trails) {
    if (t.size() == 1) best = std::min(best, glm::distance(p, t[0]));
    for (size_t i = 1; i < t.size(); ++i) {
      const glm::vec2 a = t[i - 1], ab = t[i] - a;
      const float len2 = glm::dot(ab, ab);
      const float s = len2 > 0.f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
      best = std::min(best, glm::distance(p, a + ab * s));
    }
  }
  return best;
}

TerrainLayers paintLayers(const TerrainPaintRules& r, float h, float slope, float trailDistance) {
  TerrainLayers l;
  l.grass = 1.f;
  const float halfWidth = 0.5f * std::max(r.pathWidth, 0.f);
  // A trail fades out over a metre at its edge; it gives way to sand, mud and rock below.
  if (halfWidth > 0.f) over(l, l.path, 1.f - smooth(halfWidth - 0.6f, halfWidth + 0.4f, trailDistance));
  const float sandTop = r.waterLevel + r.sandMargin;
  over(l, l.sand, smooth(sandTop + 0.3f, sandTop - 0.3f, h));
  // The wet band at the waterline and the lake bed below it.
  over(l, l.mud, smooth(r.waterLevel + 0.12f, r.waterLevel - 0.2f, h));
  over(l, l.rock, smooth(r.rockSlope - 6.f, r.rockSlope + 4.f, slope));
  return l;
}

}  // namespace wt
