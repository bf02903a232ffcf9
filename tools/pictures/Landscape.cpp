/*
 * Paints scenery back to front, each layer covering part of what is already there. Positions and
 * most sizes are fractions of the raster, turned into pixels here, with y growing downwards.
 * Randomness comes only from the seeds passed in, so the same arguments give the same scenery. The
 * ridge height is a pure function of its arguments, which lets the hill fill and the trees agree
 * on where the ground is.
 */
#include "Landscape.h"

#include <cmath>

#include <stb_perlin.h>

#include "Shapes.h"
#include "tools/audio/Random.h"

namespace wt::pictures {

using synth::Rng;

void drawSky(Raster& r, const Sky& sky, uint32_t seed) {
  const float w = static_cast<float>(r.width()), h = static_cast<float>(r.height());
  r.verticalGradient(0.f, h * 0.75f, sky.top, sky.horizon);
  Rng rng(seed);
  for (int i = 0; i < sky.stars; ++i) {
    // Stars stay in the upper half and come before the sun, whose disc then covers those behind
    // it.
    const glm::vec2 p(rng.range(0.f, w), rng.range(0.f, h * 0.5f));
    r.fillCircle(p, rng.range(0.6f, 1.6f) * h / 720.f, Color(1.f), rng.range(0.4f, 0.95f));
  }
  if (sky.sunRadius > 0.f) {
    const glm::vec2 c(sky.sun.x * w, sky.sun.y * h);
    r.glow(c, sky.sunRadius * h * 6.f, sky.sunColor * 0.5f, sky.glow);
    r.fillCircle(c, sky.sunRadius * h, sky.sunColor);
  }
}

float ridgeAt(const Raster& r, const Range& range, uint32_t seed, float x) {
  const float w = static_cast<float>(r.width()), h = static_cast<float>(r.height());
  // The seed picks a slice through the noise, so seeds 997 apart share a ridge. Dividing x by the
  // width keeps the ridge's form at any picture size.
  const float n = stb_perlin_fbm_noise3(x / w * range.frequency, static_cast<float>(seed % 997) * 0.37f, 0.5f, 2.f,
                                        0.5f, 4);
  return (range.baseline - n * range.amplitude) * h;
}

void drawRange(Raster& r, const Range& range, uint32_t seed) {
  r.fillBelow([&](float x) { return ridgeAt(r, range, seed, x); }, range.color);
  if (range.trees <= 0.f) return;
  Rng rng(seed * 31u + 7u);
  const float h = static_cast<float>(r.height());
  // Spacing averages 100 / trees pixels: with trees = 2, steps run from 15 to 85 pixels. It does
  // not scale with the raster, so a wider picture gets more pines.
  for (float x = rng.range(0.f, 40.f); x < r.width(); x += 100.f / range.trees * rng.range(0.3f, 1.7f)) {
    const float size = range.treeSize * h * rng.range(0.6f, 1.3f);
    // The base sits slightly below the ridge, in the hill's own colour, so no gap shows on a
    // slope.
    pine(r, {{x, ridgeAt(r, range, seed, x) + size * 0.08f}, size}, range.color);
  }
}

void drawRanges(Raster& r, const std::vector<Range>& ranges, uint32_t seed) {
  // Ranges must come farthest first, as each one paints over those before it.
  for (size_t i = 0; i < ranges.size(); ++i) drawRange(r, ranges[i], seed + static_cast<uint32_t>(i) * 101u);
}

void drawWater(Raster& r, float top, float bottom, Color deep, Color light, uint32_t seed) {
  const float w = static_cast<float>(r.width()), h = static_cast<float>(r.height());
  r.fillRect({0.f, top * h}, {w, bottom * h}, deep);
  Rng rng(seed);
  for (int i = 0; i < 40; ++i) {
    const float y = rng.range(top, bottom) * h;
    const float x = rng.range(-0.1f, 1.f) * w, len = rng.range(0.03f, 0.12f) * w;
    r.line({x, y}, {x + len, y}, rng.range(1.f, 3.f) * h / 720.f, light, rng.range(0.2f, 0.5f));
  }
}

void drawTrail(Raster& r, glm::vec2 from, glm::vec2 to, float width, Color c, uint32_t seed) {
  const float w = static_cast<float>(r.width()), h = static_cast<float>(r.height());
  const glm::vec2 a(from.x * w, from.y * h), b(to.x * w, to.y * h);
  const float wiggle = stb_perlin_noise3(static_cast<float>(seed) * 0.13f, 0.2f, 0.7f, 0, 0, 0) >= 0.f ? 1.f : -1.f;
  std::vector<glm::vec2> left, right;
  const int steps = 48;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps;
    glm::vec2 p = glm::mix(a, b, t);
    // The sway is zero at both ends, by the sine at the start and by (1 - t) at the finish, so the
    // trail meets both points exactly. The seed only chooses which way it bends first.
    p.x += std::sin(t * 7.f) * (1.f - t) * w * 0.08f * wiggle;
    const float half = width * w * (1.f - t * 0.95f) * 0.5f;
    left.push_back(p - glm::vec2(half, 0.f));
    right.push_back(p + glm::vec2(half, 0.f));
  }
  std::vector<glm::vec2> outline(left.begin(), left.end());
  // The right edge is added backwards so the outline runs round the trail without crossing itself.
  outline.insert(outline.end(), right.rbegin(), right.rend());
  r.fillPolygon(outline, c);
}

}  // namespace wt::pictures
