/*
 * Computes the alpha of four sprite shapes from formulas and writes them into one RGBA image. Each
 * shape is a plain function of a point, so paintParticleAtlas can run the same pixel loop over all
 * four cells and only switch the function.
 */
#include "engine/render/ParticleSprites.h"

#include <algorithm>
#include <cmath>

namespace wt {

namespace {

float smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

// Each shape takes a point in -1..1 and gives its coverage.
float soft(float x, float y) {
  // Outside the unit circle the base of the power would be negative and the result not a number,
  // hence the early 0.
  const float r2 = x * x + y * y;
  return r2 >= 1.f ? 0.f : std::pow(1.f - r2, 1.6f);
}

float spark(float x, float y) {  // long along x, thin across, hot in the middle
  // Scaling y by 4 makes the streak end at x = 1 but already at y = 0.25.
  const float d = std::sqrt(x * x + (y * 4.f) * (y * 4.f));
  return 1.f - smooth(0.3f, 1.f, d);
}

float chip(float x, float y) {  // an irregular five-sided shard with a crisp edge
  constexpr float kCorners[5][2] = {{-0.8f, -0.5f}, {0.1f, -0.85f}, {0.85f, -0.2f}, {0.5f, 0.75f}, {-0.55f, 0.6f}};
  float inside = 1.f;
  for (int i = 0; i < 5; ++i) {
    const float* a = kCorners[i];
    const float* b = kCorners[(i + 1) % 5];
    const float ex = b[0] - a[0], ey = b[1] - a[1];
    const float len = std::sqrt(ex * ex + ey * ey);
    const float side = ((x - a[0]) * ey - (y - a[1]) * ex) / len;  // > 0 outside (corners run anticlockwise)
    // The least coverage over the five edges wins, which works because the shard is convex. A
    // point exactly on an edge gets 0.5.
    inside = std::min(inside, 1.f - smooth(-0.04f, 0.04f, side));
  }
  return inside;
}

float ring(float x, float y) {
  const float r = std::sqrt(x * x + y * y);
  const float band = std::abs(r - 0.72f);
  // Full between radii 0.68 and 0.76, and gone inside 0.50 and outside 0.94.
  return (1.f - smooth(0.04f, 0.22f, band)) * (1.f - smooth(0.92f, 1.f, r));
}

}  // namespace

std::vector<uint8_t> paintParticleAtlas() {
  using Shape = float (*)(float, float);
  // The order must follow ParticleSprite, whose value picks the cell.
  constexpr Shape kShapes[4] = {soft, spark, chip, ring};
  // Colour stays white even where alpha is 0, so filtering at a sprite's edge doesn't darken it.
  std::vector<uint8_t> rgba(static_cast<size_t>(kParticleAtlasSize * kParticleAtlasSize * 4), 255);
  for (int cell = 0; cell < 4; ++cell) {
    const int ox = (cell % 2) * kParticleSpriteCell, oy = (cell / 2) * kParticleSpriteCell;
    for (int py = 0; py < kParticleSpriteCell; ++py) {
      for (int px = 0; px < kParticleSpriteCell; ++px) {
        // A pixel's border stays clear so that neighbouring sprites never bleed in.
        const float x = ((static_cast<float>(px) + .5f) / kParticleSpriteCell) * 2.f - 1.f;
        const float y = ((static_cast<float>(py) + .5f) / kParticleSpriteCell) * 2.f - 1.f;
        const bool border = px == 0 || py == 0 || px == kParticleSpriteCell - 1 || py == kParticleSpriteCell - 1;
        const float a = border ? 0.f : std::clamp(kShapes[cell](x, y), 0.f, 1.f);
        rgba[static_cast<size_t>(((oy + py) * kParticleAtlasSize + ox + px) * 4 + 3)] =
            static_cast<uint8_t>(std::lround(a * 255.f));
      }
    }
  }
  return rgba;
}

}  // namespace wt
