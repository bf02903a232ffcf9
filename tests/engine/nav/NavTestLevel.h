#pragma once
// Synthetic levels for the navigation tests and benchmark: a square of grid terrain around a square
// lake (a water surface at y = 0 over a bed at y = -2) with obstacles standing on the land.
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/nav/NavMesh.h"

namespace wt::navtest {

struct LakeLevel {
  float size = 48.0f;     // side of the terrain square, centred on the origin; the grid step is 1
  float lakeHalf = 8.0f;  // half side of the lake square, centred on the origin
  float landHeight = 0.3f;
  float hills = 0.1f;  // height of the rolling hills added to the land
  float bedHeight = -2.0f;
};

inline bool inLake(const LakeLevel& level, float x, float z) {
  return std::abs(x) < level.lakeHalf && std::abs(z) < level.lakeHalf;
}

inline float groundHeight(const LakeLevel& level, float x, float z) {
  if (inLake(level, x, z)) return level.bedHeight;
  return level.landHeight + level.hills * 0.5f * (1.0f + std::sin(x * 0.37f) * std::cos(z * 0.29f));
}

// Every terrain triangle is marked Land, the lake bed included: the build has to keep the bed out.
inline NavBuildInput makeLakeLevel(const LakeLevel& level) {
  NavBuildInput in;
  const int n = static_cast<int>(level.size);
  const float half = level.size * 0.5f;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      const float px = -half + static_cast<float>(x), pz = -half + static_cast<float>(z);
      in.vertices.push_back({px, groundHeight(level, px, pz), pz});
    }
  auto vertex = [n](int x, int z) { return static_cast<uint32_t>(z * (n + 1) + x); };
  // Counter-clockwise seen from above, so the normals point up.
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      in.indices.insert(in.indices.end(), {vertex(x, z), vertex(x, z + 1), vertex(x + 1, z)});
      in.indices.insert(in.indices.end(), {vertex(x + 1, z), vertex(x, z + 1), vertex(x + 1, z + 1)});
      in.triangleAreas.insert(in.triangleAreas.end(), {NavArea::Land, NavArea::Land});
    }
  const uint32_t w = static_cast<uint32_t>(in.vertices.size());
  const float l = level.lakeHalf;
  in.vertices.insert(in.vertices.end(), {{-l, 0.0f, -l}, {l, 0.0f, -l}, {-l, 0.0f, l}, {l, 0.0f, l}});
  in.indices.insert(in.indices.end(), {w, w + 2, w + 1, w + 1, w + 2, w + 3});
  in.triangleAreas.insert(in.triangleAreas.end(), {NavArea::Water, NavArea::Water});
  return in;
}

// Scatters trunks and rotated crates over the land, away from the shore.
inline void addRandomObstacles(NavBuildInput& in, const LakeLevel& level, int count, uint32_t seed) {
  std::mt19937 rng(seed);
  const float reach = level.size * 0.5f - 2.0f;
  std::uniform_real_distribution<float> coord(-reach, reach), unit(0.0f, 1.0f);
  while (count > 0) {
    const float x = coord(rng), z = coord(rng);
    if (std::abs(x) < level.lakeHalf + 2.0f && std::abs(z) < level.lakeHalf + 2.0f) continue;
    const glm::vec3 base{x, groundHeight(level, x, z), z};
    if (unit(rng) < 0.5f)
      in.obstacles.push_back(NavObstacle::cylinder(base, 0.3f + 0.5f * unit(rng), 4.0f));
    else
      in.obstacles.push_back(NavObstacle::box(base, {0.5f + unit(rng), 0.5f + unit(rng)}, 1.5f, 6.28f * unit(rng)));
    --count;
  }
}

// The level most tests share: 48 x 48 around a 16 x 16 lake with a rocky island (x and z 2..6, too
// high to climb onto from the water), a wall south of the lake, trunks north-east and west, and a
// crate south-west. The agent is shorter than the lake is deep, so only the water rule keeps the bed out.
inline NavBuildInput smallLakeLevel() {
  const LakeLevel level;
  NavBuildInput in = makeLakeLevel(level);
  in.agent.height = 1.0f;
  const uint32_t i = static_cast<uint32_t>(in.vertices.size());
  in.vertices.insert(in.vertices.end(), {{2, 0.6f, 2}, {6, 0.6f, 2}, {2, 0.6f, 6}, {6, 0.6f, 6}});
  in.indices.insert(in.indices.end(), {i, i + 2, i + 1, i + 1, i + 2, i + 3});
  in.triangleAreas.insert(in.triangleAreas.end(), {NavArea::Land, NavArea::Land});
  auto ground = [&](float x, float z) { return glm::vec3{x, groundHeight(level, x, z), z}; };
  in.obstacles = {NavObstacle::box(ground(0, -17), {1.0f, 4.0f}, 2.0f),
                  NavObstacle::cylinder(ground(12, 12), 1.5f, 4.0f), NavObstacle::cylinder(ground(-12, 6), 1.0f, 4.0f),
                  NavObstacle::box(ground(-14, -12), {1.5f, 1.0f}, 1.0f, 0.6f)};
  return in;
}

// Built once per test program; tests only query it.
inline const NavMesh& smallLakeMesh() {
  static NavMesh mesh;
  static const bool built = [] {
    std::string error;
    if (!mesh.build(smallLakeLevel(), &error)) throw std::runtime_error(error);
    return true;
  }();
  (void)built;
  return mesh;
}

}  // namespace wt::navtest
