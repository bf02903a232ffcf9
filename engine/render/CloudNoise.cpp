#include "engine/render/CloudNoise.h"

#include <algorithm>
#include <cmath>

namespace wt {
namespace {

// A lattice value in 0..1 from integer coordinates; the coordinates wrap at `period` so the
// noise built on them tiles.
float latticeValue(int x, int y, int period, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>((x % period + period) % period) * 0x8da6b343u ^
               static_cast<uint32_t>((y % period + period) % period) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffffu) / 65535.0f;
}

float smoothNoise(float x, float y, int period, uint32_t seed) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  fx = fx * fx * (3.0f - 2.0f * fx);
  fy = fy * fy * (3.0f - 2.0f * fy);
  float a = latticeValue(x0, y0, period, seed), b = latticeValue(x0 + 1, y0, period, seed);
  float c = latticeValue(x0, y0 + 1, period, seed), d = latticeValue(x0 + 1, y0 + 1, period, seed);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Octaves from `cells` lattice cells across the picture, each twice as fine and half as strong.
float layered(int px, int py, int size, int cells, int octaves, uint32_t seed) {
  float sum = 0.0f, weight = 0.5f, total = 0.0f;
  for (int o = 0; o < octaves; ++o, cells *= 2, weight *= 0.5f) {
    float scale = static_cast<float>(cells) / static_cast<float>(size);
    sum += weight * smoothNoise(static_cast<float>(px) * scale, static_cast<float>(py) * scale, cells, seed + o * 101u);
    total += weight;
  }
  return sum / total;
}

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

std::vector<uint8_t> cloudNoise(int size, uint32_t seed) {
  size = std::max((size + 31) / 32 * 32, 32);
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
      // Sums of noise bunch around the middle; stretching them back out gives both clear sky
      // and solid cloud for the shader's threshold to find.
      auto spread = [](float v) { return 0.5f + (v - 0.5f) * 1.8f; };
      p[0] = toByte(spread(layered(x, y, size, 4, 4, seed)));
      p[1] = toByte(spread(layered(x, y, size, 8, 3, seed + 7919u)));
      p[2] = p[3] = 255;
    }
  }
  return rgba;
}

}  // namespace wt
