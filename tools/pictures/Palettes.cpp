/*
 * Each mood is a fixed set of colours and a sky, returned by value, so a caller may adjust its
 * copy. The hills function blends a mood's far and near colours into a list of ranges, ordered
 * farthest first as drawRanges needs.
 */
#include "Palettes.h"

namespace wt::pictures {

// Values are positional: sky top, horizon, sun position, radius, sun colour, glow and star count,
// then far, near, ground and figure. Reordering the fields of Sky or Mood would silently shift
// them.
Mood dawn() {
  return {{rgb(58, 76, 150), rgb(250, 186, 128), {0.72f, 0.56f}, 0.055f, rgb(255, 236, 190), 0.7f, 0},
          rgb(196, 140, 150), rgb(38, 30, 52), rgb(30, 26, 40), rgb(22, 16, 30)};
}
Mood day() {
  return {{rgb(62, 132, 214), rgb(196, 228, 246), {0.82f, 0.16f}, 0.045f, rgb(255, 252, 230), 0.5f, 0},
          rgb(132, 170, 190), rgb(34, 82, 44), rgb(52, 104, 48), rgb(58, 40, 26)};
}
Mood golden() {
  return {{rgb(88, 118, 188), rgb(255, 206, 128), {0.25f, 0.5f}, 0.05f, rgb(255, 240, 200), 0.8f, 0},
          rgb(214, 160, 120), rgb(70, 48, 36), rgb(88, 62, 40), rgb(44, 28, 20)};
}
Mood sunset() {
  return {{rgb(40, 34, 100), rgb(255, 128, 64), {0.62f, 0.58f}, 0.11f, rgb(255, 196, 120), 0.9f, 0},
          rgb(180, 84, 90), rgb(24, 14, 28), rgb(18, 10, 20), rgb(8, 4, 10)};
}
Mood dusk() {
  return {{rgb(28, 30, 82), rgb(204, 104, 124), {0.3f, 0.6f}, 0.04f, rgb(255, 210, 180), 0.6f, 40},
          rgb(120, 70, 110), rgb(20, 18, 40), rgb(16, 14, 30), rgb(8, 6, 18)};
}
Mood night() {
  return {{rgb(8, 12, 36), rgb(36, 58, 108), {0.78f, 0.2f}, 0.045f, rgb(240, 240, 220), 0.35f, 180},
          rgb(44, 62, 100), rgb(8, 12, 24), rgb(6, 10, 20), rgb(2, 4, 10)};
}
Mood autumn() {
  return {{rgb(112, 146, 204), rgb(250, 212, 152), {0.2f, 0.22f}, 0.045f, rgb(255, 244, 210), 0.5f, 0},
          rgb(206, 150, 110), rgb(96, 40, 20), rgb(120, 64, 28), rgb(66, 28, 12)};
}
Mood storm() {
  // A zero sun radius makes drawSky skip both disc and glow, so the other sun values have no
  // effect.
  return {{rgb(30, 34, 46), rgb(90, 100, 116), {0.f, 0.f}, 0.f, rgb(0, 0, 0), 0.f, 0},
          rgb(70, 78, 92), rgb(14, 18, 24), rgb(12, 16, 20), rgb(4, 6, 8)};
}

std::vector<Range> hills(const Mood& mood, int count, float horizon, float foreground, float treeDensity) {
  std::vector<Range> out;
  for (int i = 0; i < count; ++i) {
    // A single range counts as the nearest, which also avoids dividing by zero.
    const float t = count > 1 ? static_cast<float>(i) / (count - 1) : 1.f;
    Range r;
    // Four ranges from 0.5 to 0.8 sit at 0.5, 0.6, 0.7 and 0.8.
    r.baseline = horizon + (foreground - horizon) * t;
    r.amplitude = 0.12f - 0.06f * t;
    r.frequency = 2.5f + 3.f * t;
    r.color = glm::mix(mood.far, mood.near, t);
    // The farthest of several ranges stays bare. With four ranges and density 1, the others get
    // about 0.83, 1.17 and 1.5.
    r.trees = t > 0.3f ? treeDensity * (0.5f + t) : 0.f;
    r.treeSize = 0.04f + 0.1f * t;
    out.push_back(r);
  }
  return out;
}

}  // namespace wt::pictures
