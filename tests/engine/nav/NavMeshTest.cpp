/*
 * Checks NavMesh on the small lake level: which paths it finds, which points it counts as land or
 * water, and how it treats bad input. Paths are cut into closely spaced samples, and each is
 * tested against the mesh and against distances worked out here from the level's obstacles, so an
 * error in the mesh cannot hide itself. The path and area tests query the ready-made mesh, while
 * the bad input test builds its own because it calls build() repeatedly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "tests/engine/nav/NavTestLevel.h"

namespace wt {
namespace {

using navtest::smallLakeLevel;
using navtest::smallLakeMesh;

// The lake covers -8 to 8 in both x and z.
constexpr float kLakeHalf = 8.0f;
constexpr float kAgentRadius = 0.5f;
constexpr float kCell = 0.3f;

// Horizontal distance from `p` to the obstacle's footprint; zero inside it.
float clearance(const NavObstacle& o, glm::vec3 p) {
  // Height plays no part: y of the glm vectors here holds world z.
  const glm::vec2 d{p.x - o.base.x, p.z - o.base.z};
  if (o.shape == NavObstacle::Shape::Cylinder) return std::max(0.0f, glm::length(d) - o.radius);
  // Turns the offset into the box's own axes, so that a yawed box can be measured as an upright
  // one.
  const float c = std::cos(o.yaw), s = std::sin(o.yaw);
  const glm::vec2 local{c * d.x - s * d.y, s * d.x + c * d.y};
  // Takes how far the point lies beyond each half size, with zero for an axis on which it is
  // within. For half sizes (1, 4) and a local point (4, 8) that is (3, 4), a distance of 5 to the
  // corner.
  const glm::vec2 outside = glm::max(glm::abs(local) - o.halfSize, glm::vec2(0.0f));
  return glm::length(outside);
}

// Points along the path, including each of its corners. The spacing can exceed `step`, since the
// count is rounded down: a leg of 0.6 with step 0.25 gives two pieces of 0.3.
std::vector<glm::vec3> samples(const std::vector<glm::vec3>& path, float step) {
  std::vector<glm::vec3> out;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const int n = std::max(1, static_cast<int>(glm::length(path[i + 1] - path[i]) / step));
    // k stops short of n because the leg's end is the next leg's first point; the last point of
    // the path is added after the loop.
    for (int k = 0; k < n; ++k) out.push_back(glm::mix(path[i], path[i + 1], static_cast<float>(k) / n));
  }
  if (!path.empty()) out.push_back(path.back());
  return out;
}

float length(const std::vector<glm::vec3>& path) {
  float total = 0.0f;
  // Writing i + 1 < size() keeps an empty path from wrapping the unsigned size; empty and
  // one-point paths have length 0.
  for (size_t i = 0; i + 1 < path.size(); ++i) total += glm::length(path[i + 1] - path[i]);
  return total;
}

// Polygon outlines may cut a corner by about one simplification error (0.4 here).
bool overLakeInterior(glm::vec3 p) { return std::abs(p.x) < kLakeHalf - 0.5f && std::abs(p.z) < kLakeHalf - 0.5f; }

struct PathCase {
  const char* name;
  glm::vec3 from, to;
  uint32_t mask;
  float minLength;  // a path shorter than this cut a corner it must go round; 0 when none is expected
};

// Each minimum length lies at or above the straight distance where a detour is due. Across the
// lake the straight line is 13 * sqrt(2), about 18.4, so 18.5 already demands a bend round the
// island; past the trunk it is 6 against 6.5.
TEST(NavMeshTest, PathsKeepToTheirAreasAndGoRoundWhatBlocksThem) {
  const NavMesh& mesh = smallLakeMesh();
  const std::vector<NavObstacle> obstacles = smallLakeLevel().obstacles;
  const PathCase cases[] = {
      // Straight across is 32; round the lake's corners is at least 38.
      {"land round the lake", {-16, 0.3f, 0}, {16, 0.3f, 0}, NavArea::Land, 38.0f},
      // The wall spans z -21..-13 at x -1..1: straight through is 10, round its end about 14.
      {"land round the wall", {-5, 0.3f, -17}, {5, 0.3f, -17}, NavArea::Land, 13.0f},
      {"land round a trunk", {9, 0.3f, 12}, {15, 0.3f, 12}, NavArea::Land, 6.5f},
      // The island stands in the way.
      {"water across the lake", {-6, 0, -6}, {7, 0, 7}, NavArea::Water, 18.5f},
      {"land into the lake", {-16, 0.3f, 0}, {0, 0, 0}, NavArea::Any, 16.0f},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<glm::vec3> path = mesh.findPath(c.from, c.to, c.mask);
    ASSERT_GE(path.size(), 2u);
    // Ends are compared in x and z only, since the path's heights come from the surface.
    EXPECT_LT(glm::distance(glm::vec2(path.front().x, path.front().z), glm::vec2(c.from.x, c.from.z)), 0.5f);
    EXPECT_LT(glm::distance(glm::vec2(path.back().x, path.back().z), glm::vec2(c.to.x, c.to.z)), 0.5f);
    EXPECT_GE(length(path), c.minLength);
    for (glm::vec3 p : samples(path, 0.25f)) {
      ASSERT_TRUE(mesh.isOnArea(p, c.mask)) << p.x << "," << p.y << "," << p.z;
      // Compares the whole mask, so the case with Any skips both area checks: its path has to
      // cross from land into the lake.
      if (c.mask == NavArea::Land) {
        ASSERT_FALSE(overLakeInterior(p)) << p.x << "," << p.z;
      }
      if (c.mask == NavArea::Water) {
        ASSERT_LE(std::max(std::abs(p.x), std::abs(p.z)), kLakeHalf) << p.x << "," << p.z;
        ASSERT_FALSE(std::abs(p.x - 4) < 1.5f && std::abs(p.z - 4) < 1.5f) << p.x << "," << p.z;  // the island
      }
      // Demands 0.5 - 0.3 = 0.2 of clearance, the agent radius less one cell of slack for the
      // grid.
      for (const NavObstacle& o : obstacles) ASSERT_GE(clearance(o, p), kAgentRadius - kCell) << p.x << "," << p.z;
    }
  }
}

TEST(NavMeshTest, NoPathWhenAnEndIsOffTheMaskOrTheMeshIsEmpty) {
  const NavMesh& mesh = smallLakeMesh();
  EXPECT_TRUE(mesh.findPath({-16, 0.3f, 0}, {0, 0, 0}, NavArea::Land).empty());  // lake centre: no land near
  EXPECT_TRUE(mesh.findPath({-6, 0, -6}, {16, 0.3f, 16}, NavArea::Water).empty());
  // The island is land, but no land path reaches it.
  ASSERT_TRUE(mesh.isOnArea({4, 0.6f, 4}, NavArea::Land));
  // Both ends are on land, so the empty result comes from the missing connection and not from a
  // bad end point.
  EXPECT_TRUE(mesh.findPath({-16, 0.3f, 0}, {4, 0.6f, 4}, NavArea::Land).empty());
  EXPECT_TRUE(mesh.findPath({-16, 0.3f, 0}, {16, 0.3f, 0}, 0).empty());
  // A mesh that was never built answers with an empty path.
  EXPECT_TRUE(NavMesh().findPath({-16, 0.3f, 0}, {16, 0.3f, 0}, NavArea::Any).empty());
}

// The same x and z can be on or off the mesh depending on height: at the lake's centre y = 0 is on
// the water, while y = -2 and the air 3 above the land are off any surface.
TEST(NavMeshTest, WaterSurfaceIsWalkableAndTheBedUnderItIsNot) {
  const NavMesh& mesh = smallLakeMesh();
  struct OnAreaCase {
    glm::vec3 p;
    uint32_t mask;
    bool on;
  } cases[] = {
      {{0, 0, 0}, NavArea::Water, true},      {{0, 0, 0}, NavArea::Land, false},
      {{5, 0, -3}, NavArea::Any, true},       {{0, -2, 0}, NavArea::Any, false},
      {{-16, 0.35f, 0}, NavArea::Land, true}, {{-16, 0.35f, 0}, NavArea::Water, false},
      {{-16, 3.0f, 0}, NavArea::Land, false}, {{12, 0.35f, 12}, NavArea::Land, false},  // inside a trunk
      {{0, 0.35f, -17}, NavArea::Any, false},                                           // inside the wall
  };
  for (const OnAreaCase& c : cases)
    EXPECT_EQ(mesh.isOnArea(c.p, c.mask), c.on) << c.p.x << "," << c.p.y << "," << c.p.z << " mask " << c.mask;

  // The search reaches too little up and down to touch the water surface 2 above the bed.
  EXPECT_FALSE(mesh.nearestPoint({0, -2, 0}, NavArea::Any, {2, 0.5f, 2}).has_value());
  const std::optional<glm::vec3> shore = mesh.nearestPoint({10, 0.35f, 0}, NavArea::Water, {4, 2, 4});
  ASSERT_TRUE(shore.has_value());
  // The nearest water to x = 10 is the shore at x = 8; the tolerance allows for the simplified
  // outline.
  EXPECT_NEAR(shore->x, kLakeHalf, 0.6f);
  EXPECT_TRUE(mesh.isOnArea(*shore, NavArea::Water));
}

// A failed build must return false, give a reason and leave the earlier surface in use.
TEST(NavMeshTest, BadInputFailsWithAReasonAndKeepsTheOldSurface) {
  NavMesh mesh;
  ASSERT_TRUE(mesh.build(smallLakeLevel()));
  EXPECT_GT(mesh.polygonCount(), 0);

  struct BadCase {
    const char* name;
    // A plain function pointer is enough, as the lambdas capture nothing.
    void (*spoil)(NavBuildInput&);
  } cases[] = {
      {"area count", [](NavBuildInput& in) { in.triangleAreas.pop_back(); }},
      {"index range", [](NavBuildInput& in) { in.indices[4] = static_cast<uint32_t>(in.vertices.size()); }},
      {"area id", [](NavBuildInput& in) { in.triangleAreas[0] = 7; }},
      {"cell size", [](NavBuildInput& in) { in.cellSize = 0.0f; }},
      {"huge grid", [](NavBuildInput& in) { in.cellSize = 0.001f; }},
      {"slope", [](NavBuildInput& in) { in.agent.maxSlopeDegrees = 90.0f; }},
      {"obstacle size", [](NavBuildInput& in) { in.obstacles[1].radius = 0.0f; }},
      {"nothing walkable", [](NavBuildInput& in) { in.triangleAreas.assign(in.triangleAreas.size(), NavArea::None); }},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy each time, so that one case's damage does not carry into the next.
    NavBuildInput input = smallLakeLevel();
    c.spoil(input);
    std::string error;
    EXPECT_FALSE(mesh.build(input, &error));
    EXPECT_FALSE(error.empty());
    // The mesh is not rebuilt between cases, so this surface has to outlast all the failures
    // before it as well.
    EXPECT_TRUE(mesh.isOnArea({0, 0, 0}, NavArea::Water));
  }
}

}  // namespace
}  // namespace wt
