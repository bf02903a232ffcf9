/*
 * Checks that a height grid is usable and blends the four samples around a world position into one
 * height.
 */
#include "engine/render/HeightField.h"

#include <algorithm>
#include <cmath>

namespace wt {

bool HeightField::valid() const {
  return columns >= 2 && rows >= 2 && cellSize > 0.0f &&
         heights.size() == static_cast<size_t>(columns) * static_cast<size_t>(rows);
}

float HeightField::heightAt(float x, float z) const {
  if (!valid()) return 0.0f;
  float gx = std::clamp((x - originX) / cellSize, 0.0f, static_cast<float>(columns - 1));
  float gz = std::clamp((z - originZ) / cellSize, 0.0f, static_cast<float>(rows - 1));
  // Stopping at columns - 2 keeps c0 + 1 inside the grid: with 5 columns, gx 4 gives c0 3 and fx
  // 1, which is the last sample.
  int c0 = std::min(static_cast<int>(gx), columns - 2);
  int r0 = std::min(static_cast<int>(gz), rows - 2);
  float fx = gx - static_cast<float>(c0);
  float fz = gz - static_cast<float>(r0);
  float top = sample(c0, r0) + (sample(c0 + 1, r0) - sample(c0, r0)) * fx;
  float bottom = sample(c0, r0 + 1) + (sample(c0 + 1, r0 + 1) - sample(c0, r0 + 1)) * fx;
  return top + (bottom - top) * fz;
}

}  // namespace wt
