#include "engine/world/TerrainDetail.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

namespace wt {
namespace {

// Value noise on a lattice that wraps every `period` cells, so the picture tiles.
class PeriodicNoise {
 public:
  explicit PeriodicNoise(uint32_t seed) : seed_(seed) {}

  float value(float x, float y, int period) const { return value(x, y, period, period); }

  // Lattice cells wrap every periodX across and periodY down.
  float value(float x, float y, int periodX, int periodY) const {
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = int(fx), y0 = int(fy);
    const float tx = fade(x - fx), ty = fade(y - fy);
    auto at = [&](int cx, int cy) { return lattice(wrap(cx, periodX), wrap(cy, periodY), periodX * 31 + periodY); };
    const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return glm::mix(glm::mix(a, b, tx), glm::mix(c, d, tx), ty);
  }

  // Octaves of value noise at u, v in 0..1 of the tile; `base` lattice cells across at the first.
  float fbm(float u, float v, int base, int octaves) const {
    float sum = 0.f, weight = 0.5f, total = 0.f;
    int period = base;
    for (int o = 0; o < octaves; ++o) {
      sum += weight * value(u * float(period), v * float(period), period);
      total += weight;
      weight *= 0.5f;
      period *= 2;
    }
    return sum / total;
  }

  // One jittered point per cell: the distance to the nearest (0 at a point).
  float cells(float u, float v, int period) const {
    const float x = u * float(period), y = v * float(period);
    const int cx = int(std::floor(x)), cy = int(std::floor(y));
    float best = 8.f;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int gx = cx + dx, gy = cy + dy;
        const float px = float(gx) + lattice(wrap(gx, period), wrap(gy, period), period + 7);
        const float py = float(gy) + lattice(wrap(gx, period), wrap(gy, period), period + 13);
        best = std::min(best, std::hypot(x - px, y - py));
      }
    }
    return best;
  }

 private:
  static int wrap(int i, int period) { return ((i % period) + period) % period; }
  static float fade(float t) { return t * t * (3.f - 2.f * t); }
  float lattice(int x, int y, int salt) const {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ uint32_t(salt) * 0xcb1ab31fu ^ seed_;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xffffu) / 65535.f;
  }
  uint32_t seed_;
};

float smoothstep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

}  // namespace

ImageData makeTerrainDetail(int size, uint32_t seed) {
  size = std::max(size, 16);
  const PeriodicNoise noise(seed);
  ImageData image;
  image.width = image.height = size;
  const size_t texels = size_t(size) * size_t(size);
  std::vector<float> values(texels * 4);
  constexpr float kTau = 6.2831853f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
      // Grass: a fine speckle of blades over tufts and soft clumps.
      const float blades = 0.6f * noise.value(u * 32.f, v * 32.f, 32) + 0.4f * noise.value(u * 64.f, v * 64.f, 64);
      const float clumps = 0.6f * noise.fbm(u, v, 8, 2) + 0.4f * noise.fbm(u, v, 3, 2);
      const float grass = 0.6f * blades + 0.9f * clumps + 0.2f * noise.fbm(u, v, 64, 1);
      // Dirt: pebbles (dark gaps between light stones) on a mottled ground.
      const float stones = std::clamp(noise.cells(u, v, 12) * 1.4f - 0.2f, 0.f, 1.f);
      const float dirt = 0.35f + 0.3f * noise.fbm(u, v, 8, 4) + 0.3f * (1.f - stones) * (1.f - stones);
      // Sand: wind ripples bent by noise, and grain.
      const float bend = noise.fbm(u, v, 4, 2);
      const float ripple = 0.5f + 0.5f * std::sin(kTau * (6.f * v + 2.f * u + 1.5f * bend));
      const float sand = 0.4f + 0.2f * ripple + 0.3f * noise.fbm(u, v, 64, 2) - 0.1f * (bend - 0.5f);
      // Rock: layered stone. Bands run across the picture (a cliff is sampled from the side with
      // v up its face, so they lie level), bent and pinched by noise, with weathered patches and
      // a few thin cracks that wander and stop. A network of cell borders read as paving.
      const float warp = noise.fbm(u, v, 3, 3);
      // Each band brightens slowly up to a ledge and falls dark under it, as stepped strata do.
      const float height = 5.f * v + 1.3f * warp + 0.15f * noise.fbm(u, v, 16, 2);
      const float step = height - std::floor(height);
      const float ledges = smoothstep(0.f, 0.85f, step) * (1.f - smoothstep(0.88f, 1.f, step));
      const float ridge = 1.f - std::abs(2.f * noise.fbm(u, v, 5, 3) - 1.f);
      const float crack = smoothstep(0.9f, 0.97f, ridge) * smoothstep(0.45f, 0.6f, noise.fbm(u, v, 2, 2));
      const float rock = 0.3f + 0.4f * noise.fbm(u, v, 4, 5) + 0.3f * ledges + 0.1f * warp - 0.35f * crack;
      float* p = &values[(size_t(y) * size_t(size) + size_t(x)) * 4];
      p[0] = grass;
      p[1] = dirt;
      p[2] = sand;
      p[3] = rock;
    }
  }
  // Every channel levelled to the same middle and spread, so each layer shows its pattern as
  // strongly as the others and keeps its colour on average.
  image.rgba.resize(texels * 4);
  for (int ch = 0; ch < 4; ++ch) {
    double mean = 0.0, square = 0.0;
    for (size_t i = 0; i < texels; ++i) mean += values[i * 4 + size_t(ch)];
    mean /= double(texels);
    for (size_t i = 0; i < texels; ++i) square += std::pow(values[i * 4 + size_t(ch)] - mean, 2.0);
    const float spread = float(std::sqrt(square / double(texels)));
    const float gain = spread > 1e-6f ? 0.17f / spread : 0.f;
    for (size_t i = 0; i < texels; ++i) {
      image.rgba[i * 4 + size_t(ch)] = toByte(0.5f + (values[i * 4 + size_t(ch)] - float(mean)) * gain);
    }
  }
  return image;
}

std::shared_ptr<const ImageData> terrainDetail() {
  static const std::shared_ptr<const ImageData> detail = std::make_shared<const ImageData>(makeTerrainDetail(256));
  return detail;
}

}  // namespace wt
