#pragma once
// The backdrop every picture starts from: a sky with its sun or moon, then ranges of hills
// that grow darker and sharper towards the viewer, the way distance hazes real ones.
#include <cstdint>
#include <vector>

#include "Raster.h"

namespace wt::pictures {

struct Sky {
  Color top, horizon;
  glm::vec2 sun;          ///< Fractions of the picture's size.
  float sunRadius = 0.f;  ///< Fraction of the picture's height; 0: no sun.
  Color sunColor{1.f};
  float glow = 0.6f;
  int stars = 0;          ///< How many stars to scatter over the upper sky.
};

struct Range {
  float baseline;   ///< Fraction of the height where the ridge sits on average.
  float amplitude;  ///< Fraction of the height.
  float frequency;  ///< Ridges across the picture's width.
  Color color;
  float trees = 0.f;  ///< Pines per 100 pixels along the ridge.
  float treeSize = 0.f;  ///< Fraction of the height.
};

void drawSky(Raster& r, const Sky& sky, uint32_t seed);
// The ridge's y in pixels at x, for placing things on it.
float ridgeAt(const Raster& r, const Range& range, uint32_t seed, float x);
void drawRange(Raster& r, const Range& range, uint32_t seed);
void drawRanges(Raster& r, const std::vector<Range>& ranges, uint32_t seed);
// A river or lake band between two heights (fractions), with a few light streaks.
void drawWater(Raster& r, float top, float bottom, Color deep, Color light, uint32_t seed);
// A trail winding from the bottom edge to a vanishing point.
void drawTrail(Raster& r, glm::vec2 from, glm::vec2 to, float width, Color c, uint32_t seed);

}  // namespace wt::pictures
