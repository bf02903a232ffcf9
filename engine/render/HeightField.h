#pragma once
// A regular grid of terrain heights: the one description of the ground that the renderer,
// physics and navigation all build from.
#include <cstddef>
#include <vector>

namespace wt {

struct HeightField {
  int columns = 0;             ///< Samples along x. [Limit: >= 2 for a usable field]
  int rows = 0;                ///< Samples along z. [Limit: >= 2 for a usable field]
  float cellSize = 1.0f;       ///< Distance between neighbouring samples, world units. [Limit: > 0]
  float originX = 0.0f;        ///< World x of sample (0, 0).
  float originZ = 0.0f;        ///< World z of sample (0, 0).
  std::vector<float> heights;  ///< columns * rows heights, row-major: heights[row * columns + column].

  float sample(int column, int row) const { return heights[static_cast<std::size_t>(row) * columns + column]; }
  float width() const { return static_cast<float>(columns - 1) * cellSize; }
  float depth() const { return static_cast<float>(rows - 1) * cellSize; }
  bool valid() const;

  // Bilinear height at world (x, z); positions outside the grid take the nearest edge's height.
  float heightAt(float x, float z) const;
};

}  // namespace wt
