// The look-only parts of the world: grass that grows only where the ground is painted grass,
// thinned and faded evenly; scenery that thins out while it stands in the camera's view, and the
// camera told how far ahead its target is, for the grass on the way to it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/model/ModelData.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshAccent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderableScatter.h"
#include "engine/world/FoliageField.h"
#include "engine/world/FollowCamera.h"
#include "engine/world/SightLineFade.h"
#include "engine/world/WorldTestSupport.h"

namespace wt {
namespace {

TEST(Scatter, ShareAndFadeAtTheirEdges) {
  struct Share { uint32_t count; float density; uint32_t shown; };
  for (const Share& s : {Share{10, 0.f, 0}, Share{10, 1.f, 10}, Share{10, 0.25f, 3}, Share{10, 0.24f, 2},
                         Share{0, 0.5f, 0}, Share{10, 1.5f, 10}, Share{10, -1.f, 0}, Share{10, NAN, 0}}) {
    EXPECT_EQ(scatterShare(s.count, s.density), s.shown) << s.count << " at " << s.density;
  }
  struct Fade { float distance, fadeDistance, keep; };
  for (const Fade& f : {Fade{0, 50, 1}, Fade{35, 50, 1}, Fade{42.5f, 50, 0.5f}, Fade{50, 50, 0}, Fade{80, 50, 0},
                        Fade{1, 0, 0}}) {
    EXPECT_NEAR(scatterFade(f.distance, f.fadeDistance), f.keep, 1e-5f) << f.distance << " of " << f.fadeDistance;
  }
  struct Thin { float distance, fadeDistance, share; };
  for (const Thin& t : {Thin{0, 30, 1}, Thin{10, 30, 1}, Thin{20, 30, 2.f / 3.f}, Thin{30, 30, 1.f / 3.f},
                        Thin{90, 30, 1.f / 3.f}, Thin{1, 0, 0}}) {
    EXPECT_NEAR(scatterThinning(t.distance, t.fadeDistance), t.share, 1e-5f) << t.distance << " of " << t.fadeDistance;
  }
}

// A 60 m square: sea in the west, a sand strip, a flat meadow crossed by a trail along z = 0,
// and a steep rocky rise in the east.
class Meadow : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject* ground = rt().createObject("Ground");
    terrain = ground->add<Terrain>();
    terrain->waterLevel = 0.f;
    terrain->trails = {{{-10.f, 0.f}, {10.f, 0.f}}};
    terrain->setHeights(test::makeField(60, 1.f, [](float x, float) {
      if (x < -15.f) return -2.f;
      if (x < -10.f) return 0.3f;
      if (x < 15.f) return 3.f;
      return 3.f + (x - 15.f) * 2.f;
    }));
    auto model = std::make_shared<ModelData>();
    model->path = "test tuft";
    model->meshes.emplace_back().surfaces.emplace_back().mesh = std::make_shared<MeshData>(MeshSpec{}.build());
    tuft = model;
  }
  FoliageField* field(int seed) {
    auto* f = rt().createObject("Foliage" + std::to_string(seed))->add<FoliageField>();
    f->grass = tuft;
    f->grassPerSquareMetre = 2.f;
    f->seed = seed;
    f->build(*terrain);
    return f;
  }
  Runtime& rt() { return w.world.runtime; }

  test::WorldSystems w;
  Terrain* terrain = nullptr;
  ModelRef tuft;
};

TEST_F(Meadow, GrassGrowsOnTheMeadowOnly) {
  const ScatterBatch& grass = field(3)->scatterBatches().front();
  ASSERT_GT(grass.placements.size(), 200u);
  int onMeadow = 0;
  for (const glm::mat4& m : grass.placements) {
    const glm::vec3 p(m[3]);
    EXPECT_GT(p.x, -10.f) << "on sand or under water at " << p.x << ", " << p.z;
    EXPECT_LT(p.x, 15.5f) << "on the rocky rise at " << p.x << ", " << p.z;
    if (std::abs(p.x) < 9.f) EXPECT_GT(std::abs(p.z), 1.3f) << "on the trail at " << p.x << ", " << p.z;
    EXPECT_NEAR(p.y, terrain->heightAt(p.x, p.z), 0.1f) << "off the ground";
    onMeadow += std::abs(p.x) < 8.f && std::abs(p.z) > 3.f;
  }
  // The open meadow (16 m by 54 m less the trail's margin) at 2 a square metre.
  EXPECT_GT(onMeadow, 1200);
  // Each cell's range is its own, and together they hold every placement once.
  size_t held = 0;
  for (const ScatterCell& c : grass.cells) {
    held += c.count;
    for (uint32_t i = c.first; i < c.first + c.count; ++i)
      EXPECT_LE(glm::distance(glm::vec3(grass.placements[i][3]), c.center), c.radius);
  }
  EXPECT_EQ(held, grass.placements.size());
}

TEST_F(Meadow, TheSameSeedGrowsTheSameField) {
  const auto& a = field(5)->scatterBatches().front().placements;
  const auto& b = field(5)->scatterBatches().front().placements;
  const auto& c = field(6)->scatterBatches().front().placements;
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
  EXPECT_NE(a.front(), c.front());
}

// The camera chases "Player" from behind (it faces -Z, so the camera sits at +Z).
class View : public ::testing::Test {
 protected:
  void SetUp() override {
    player = rt().createObject("Player");
    SceneObject* camera = rt().createObject("Camera");
    auto* follow = camera->add<FollowCamera>();
    follow->target = player;
    follow->smoothing = 0.f;
    fade = camera->add<SightLineFade>();
    lens = camera->add<Camera>();
    inTheWay = accentAt("InTheWay", {0.f, 0.f, 1.4f});
    aside = accentAt("Aside", {4.f, 0.f, 1.4f});
    glowOnly = accentAt("GlowOnly", {0.f, 0.f, 1.6f});
    glowOnly->fadesForView = false;
    w.world.frames(1);
  }
  MeshAccent* accentAt(const std::string& name, glm::vec3 at) {
    SceneObject* o = rt().createObject(name);
    o->setPosition(at);
    auto* a = o->add<MeshAccent>();
    a->viewHeight = 0.6f;
    a->viewRadius = 0.8f;
    return a;
  }
  Runtime& rt() { return w.world.runtime; }

  test::WorldSystems w;
  SceneObject* player = nullptr;
  SightLineFade* fade = nullptr;
  Camera* lens = nullptr;
  MeshAccent *inTheWay = nullptr, *aside = nullptr, *glowOnly = nullptr;
};

TEST_F(View, WhatStandsInTheViewThinsOutAndComesBack) {
  w.world.frames(60);
  EXPECT_FLOAT_EQ(inTheWay->opacity, fade->thinnedOpacity);
  EXPECT_FLOAT_EQ(aside->opacity, 1.f);
  EXPECT_FLOAT_EQ(glowOnly->opacity, 1.f);
  // The renderer clears grass on the way to the point the camera looks at.
  const glm::vec3 aim = player->position() + glm::vec3(0.f, rt().find("Camera")->get<FollowCamera>()->lookAbove, 0.f);
  EXPECT_NEAR(lens->focusDistance, glm::distance(lens->object().position(), aim), 1e-4f);
  // Halfway after a tenth of a second at 4 a second: it eases, it does not blink.
  inTheWay->object().setPosition({6.f, 0.f, -6.f});
  w.world.frames(6);
  EXPECT_NEAR(inTheWay->opacity, fade->thinnedOpacity + 0.4f, 0.02f);
  w.world.frames(60);
  EXPECT_FLOAT_EQ(inTheWay->opacity, 1.f);
  // The camera inside a thing (a crown around the lens): not thinned but gone, then back.
  const glm::vec3 eye = lens->object().position();
  inTheWay->object().setPosition(eye - glm::vec3(0.f, 0.3f, 0.f));
  w.world.frames(60);
  EXPECT_FLOAT_EQ(inTheWay->opacity, 0.f);
  inTheWay->object().setPosition({6.f, 0.f, -6.f});
  w.world.frames(60);
  EXPECT_FLOAT_EQ(inTheWay->opacity, 1.f);
}

TEST(SightLine, DistanceToSegment) {
  const glm::vec3 a(0, 0, 0), b(10, 0, 0);
  struct Case { glm::vec3 p; float d; };
  for (const Case& c : {Case{{5, 2, 0}, 2}, Case{{-3, 4, 0}, 5}, Case{{13, 0, 4}, 5}, Case{{0, 0, 0}, 0}}) {
    EXPECT_FLOAT_EQ(SightLineFade::distanceToSegment(c.p, a, b), c.d);
  }
  EXPECT_FLOAT_EQ(SightLineFade::distanceToSegment({1, 1, 0}, a, a), std::sqrt(2.f));
}

}  // namespace
}  // namespace wt
