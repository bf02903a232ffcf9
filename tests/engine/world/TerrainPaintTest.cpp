// How the ground is painted (layers from height, slope and trails), its tiling detail picture,
// and the depth the water surface carries for its shading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "WorldTestSupport.h"
#include "engine/world/TerrainDetail.h"
#include "engine/world/TerrainPaint.h"
#include "engine/world/WaterSurface.h"

namespace wt {
namespace {

float sum(const TerrainLayers& l) { return l.grass + l.path + l.sand + l.mud + l.rock; }

const char* strongest(const TerrainLayers& l) {
  const std::pair<float, const char*> all[] = {
      {l.grass, "grass"}, {l.path, "path"}, {l.sand, "sand"}, {l.mud, "mud"}, {l.rock, "rock"}};
  return std::max_element(std::begin(all), std::end(all))->second;
}

// Water at 0, sand below 0.8, rock above 34 degrees, trails 2.6 wide.
TEST(TerrainPaint, EachPlaceGetsItsLayerAndTheSharesAddUpToOne) {
  const TerrainPaintRules rules;
  struct Case {
    const char* what;
    float height, slope, trailDistance;
    const char* layer;
  } cases[] = {
      {"meadow", 3.f, 10.f, 50.f, "grass"},
      {"trail across the meadow", 3.f, 10.f, 0.5f, "path"},
      {"beach", 0.4f, 3.f, 50.f, "sand"},
      {"trail reaching the beach gives way to sand", 0.3f, 3.f, 0.f, "sand"},
      {"wet shore at the waterline", -0.1f, 3.f, 50.f, "mud"},
      {"lake bed", -3.f, 10.f, 50.f, "mud"},
      {"cliff", 5.f, 60.f, 50.f, "rock"},
      {"trail up a cliff", 5.f, 60.f, 0.f, "rock"},
  };
  for (const Case& c : cases) {
    const TerrainLayers l = paintLayers(rules, c.height, c.slope, c.trailDistance);
    EXPECT_STREQ(strongest(l), c.layer) << c.what;
    EXPECT_NEAR(sum(l), 1.f, 1e-5f) << c.what;
  }
}

// Neighbouring vertices must not jump from one layer to another, or the blend shows a seam.
TEST(TerrainPaint, SharesChangeGraduallyAcrossEveryBorder) {
  const TerrainPaintRules rules;
  auto largestStep = [&](auto at) {
    float step = 0.f;
    TerrainLayers prev = at(0.f);
    for (int i = 1; i <= 400; ++i) {
      const TerrainLayers l = at(float(i) / 400.f);
      EXPECT_NEAR(sum(l), 1.f, 1e-5f);
      for (float d : {l.grass - prev.grass, l.path - prev.path, l.sand - prev.sand, l.mud - prev.mud,
                      l.rock - prev.rock})
        step = std::max(step, std::abs(d));
      prev = l;
    }
    return step;
  };
  // Each sweep crosses one border in 400 steps; a hard edge would move a share by 1 in one step.
  EXPECT_LT(largestStep([&](float t) { return paintLayers(rules, -1.f + 4.f * t, 5.f, 50.f); }), 0.05f);
  EXPECT_LT(largestStep([&](float t) { return paintLayers(rules, 3.f, 90.f * t, 50.f); }), 0.05f);
  EXPECT_LT(largestStep([&](float t) { return paintLayers(rules, 3.f, 5.f, 4.f * t); }), 0.05f);
}

TEST(TerrainPaint, DistanceToTrails) {
  const std::vector<Trail> trails = {{{0.f, 0.f}, {10.f, 0.f}}, {{20.f, 20.f}}, {{5.f, 5.f}, {5.f, 5.f}}};
  struct Case {
    glm::vec2 p;
    float expected;
  } cases[] = {
      {{5.f, 3.f}, 2.f},     // nearer the trail of one repeated point than the segment below
      {{4.f, -1.f}, 1.f},    // beside a segment
      {{-3.f, -4.f}, 5.f},   // past a segment's end: from its end point
      {{20.f, 23.f}, 3.f},   // a trail of one point
  };
  for (const Case& c : cases) EXPECT_NEAR(distanceToTrails(trails, c.p), c.expected, 1e-5f) << c.p.x << ", " << c.p.y;
  EXPECT_GT(distanceToTrails({}, {0.f, 0.f}), 1e6f);
}

// The picture repeats across the ground, so its last column must lead into its first as smoothly
// as any two neighbouring columns do (and the same for rows), in every channel.
TEST(TerrainDetail, TilesWithoutASeamAndEveryLayerHasAPattern) {
  const int n = 64;
  const ImageData image = makeTerrainDetail(n);
  ASSERT_TRUE(image.valid());
  ASSERT_EQ(image.width, n);
  auto at = [&](int x, int y, int ch) { return float(image.rgba[(size_t(y) * n + size_t(x)) * 4 + size_t(ch)]); };
  for (int ch = 0; ch < 4; ++ch) {
    float inside = 0.f, acrossX = 0.f, acrossY = 0.f, lo = 255.f, hi = 0.f;
    for (int i = 0; i < n; ++i) {
      for (int x = 1; x < n; ++x) inside += std::abs(at(x, i, ch) - at(x - 1, i, ch));
      acrossX += std::abs(at(0, i, ch) - at(n - 1, i, ch));
      acrossY += std::abs(at(i, 0, ch) - at(i, n - 1, ch));
      for (int x = 0; x < n; ++x) {
        lo = std::min(lo, at(x, i, ch));
        hi = std::max(hi, at(x, i, ch));
      }
    }
    const float typical = inside / float(n * (n - 1));
    EXPECT_LT(acrossX / float(n), 2.5f * typical + 2.f) << "channel " << ch;
    EXPECT_LT(acrossY / float(n), 2.5f * typical + 2.f) << "channel " << ch;
    EXPECT_GT(hi - lo, 60.f) << "channel " << ch << " is nearly flat";
  }
  EXPECT_EQ(makeTerrainDetail(n).rgba, image.rgba);
}

// A trail across a flat meadow: its vertices take the path colour and carry its share for the
// detail; the meadow beside it stays grass.
TEST(TerrainLook, TrailsArePaintedWhereTheyRun) {
  test::TestWorld w;
  auto* t = w.runtime.createObject("Ground")->add<Terrain>();
  t->setHeights(test::makeField(20, 1.f, [](float, float) { return 3.f; }));
  t->trails = {{{-10.f, 0.f}, {10.f, 0.f}}};
  t->pathWidth = 3.f;
  auto mesh = t->renderMesh();
  ASSERT_TRUE(mesh && mesh->valid());
  int onTrail = 0, beside = 0;
  for (size_t i = 0; i < mesh->positions.size(); ++i) {
    const glm::vec3 p = mesh->positions[i];
    if (std::abs(p.z) < 0.5f) {
      ++onTrail;
      EXPECT_EQ(glm::vec3(mesh->colors[i]), glm::vec3(t->pathColor));
      EXPECT_FLOAT_EQ(mesh->uvs[i].x, 1.f);
    } else if (std::abs(p.z) > 4.f) {
      ++beside;
      EXPECT_FLOAT_EQ(mesh->uvs[i].x, 0.f);
      EXPECT_GT(mesh->colors[i].g, mesh->colors[i].r);
    }
  }
  EXPECT_GT(onTrail, 0);
  EXPECT_GT(beside, 0);
}

// The depth the water draws with is the water's height above the ground under each vertex.
TEST(WaterLook, VerticesCarryTheDepthOfTheGroundBelow) {
  test::TestWorld w;
  SceneObject* ground = w.runtime.createObject("Ground");
  ground->setPosition({0.f, -1.f, 0.f});
  auto* t = ground->add<Terrain>();
  // A basin 3 units deep at its centre rising to 1 above the water at x = +-8.
  t->setHeights(test::makeField(20, 1.f, [](float x, float) { return -2.f + 4.f * std::min(std::abs(x) / 8.f, 1.f); }));
  SceneObject* lake = w.runtime.createObject("Lake");
  lake->setPosition({0.f, 0.f, 0.f});
  auto* water = lake->add<WaterSurface>();
  water->size = {16.f, 4.f};
  auto mesh = water->renderMesh();
  ASSERT_TRUE(mesh && mesh->valid());
  bool sawCentre = false, sawShore = false;
  for (size_t i = 0; i < mesh->positions.size(); ++i) {
    const glm::vec3 p = mesh->positions[i];
    EXPECT_NEAR(mesh->uvs[i].x, -t->heightAt(p.x, p.z), 1e-4f) << p.x;
    if (std::abs(p.x) < 1e-3f) sawCentre = std::abs(mesh->uvs[i].x - 3.f) < 1e-4f;
    if (std::abs(p.x) > 7.99f) sawShore = mesh->uvs[i].x < -0.9f;
  }
  EXPECT_TRUE(sawCentre);
  EXPECT_TRUE(sawShore);

  // Without ground below, the water is drawn as open water.
  test::TestWorld open;
  auto* sea = open.runtime.createObject("Sea")->add<WaterSurface>();
  auto seaMesh = sea->renderMesh();
  ASSERT_TRUE(seaMesh);
  for (const glm::vec2& uv : seaMesh->uvs) EXPECT_EQ(uv, glm::vec2(sea->openDepth, -1.f));
}

}  // namespace
}  // namespace wt
