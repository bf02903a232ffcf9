// Particles on the GPU: all of a frame's particles, additive and alpha-blended, sprites and
// ground-lying rings, cost one draw; they are hidden by what stands in front of them and
// brighten or cover what lies behind as their blending says.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/render/ParticlePool.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "support/GlTestContext.h"
#include "support/GpuRequirement.h"

namespace wt {
namespace {

constexpr int kWidth = 160, kHeight = 120;

ParticleInstance particle(glm::vec3 at, float size, glm::vec4 premultiplied,
                          ParticleSprite sprite = ParticleSprite::Soft, bool flat = false) {
  return {glm::vec4(at, size), premultiplied, glm::vec4(0.f, static_cast<float>(sprite), flat ? 1.f : 0.f, 1.f)};
}

int brightness(const Image& image, int x, int y) {
  const auto p = image.pixel(x, y);
  return (p.r + p.g + p.b) / 3;
}

struct DrawCase {
  const char* what;
  std::vector<ParticleInstance> particles;
  bool wallInFront;
  int change;  // +1 brighter at the centre, -1 darker, 0 the same
};

TEST(ParticleDraw, OneDrawForAllThatBlendsAndHidesAsItShould) {
  test::GlTestContext gl(kWidth, kHeight);
  if (!gl.ok()) WT_SKIP_WITHOUT_GPU("no GLES 3 context: " + gl.why());
  Renderer& r = gl.renderer();
  r.applySettings(RenderSettings{});
  const MeshHandle wall = r.uploadMesh(primitives::box({3, 3, 0.2f}, glm::vec4(0.3f, 0.3f, 0.3f, 1)));
  ASSERT_TRUE(wall);

  CameraView cam;
  cam.position = {0, 0, 6};
  cam.view = glm::lookAt(cam.position, glm::vec3(0), {0, 1, 0});
  cam.projection = glm::perspective(glm::radians(50.f), float(kWidth) / kHeight, 0.3f, 100.f);
  Lighting light;
  light.fogStart = 50.f, light.fogEnd = 90.f;

  std::vector<ParticleInstance> many;
  for (int i = 0; i < 600; ++i) {
    many.push_back(particle({(i % 30) * 0.05f - 0.75f, (i / 30) * 0.05f - 0.5f, 0.f}, 0.4f,
                            glm::vec4(0.2f, 0.15f, 0.1f, 0.f), ParticleSprite(i % 4), i % 5 == 0));
  }
  const DrawCase cases[] = {
      {"a glow over the wall", {particle({0, 0, 0.5f}, 2.f, glm::vec4(0.8f, 0.7f, 0.5f, 0.f))}, false, +1},
      {"smoke over the wall", {particle({0, 0, 0.5f}, 2.f, glm::vec4(0.f, 0.f, 0.f, 0.9f))}, false, -1},
      {"a glow behind the wall", {particle({0, 0, -2.f}, 1.f, glm::vec4(1.f, 1.f, 1.f, 0.f))}, true, 0},
      {"600 of every kind at once", many, false, +1},
  };
  FrameStats plainStats, shownStats;
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto frame = [&](bool withParticles, FrameStats& stats) {
      r.beginFrame(kWidth, kHeight, cam, light);
      r.submit(wall, Material{}, glm::translate(glm::mat4(1.f), {0, 0, c.wallInFront ? 0.f : -0.5f}));
      if (withParticles) r.submitParticles(c.particles);
      r.endScene();
      stats = r.stats();
      return readScreen(kWidth, kHeight);
    };
    const Image plain = frame(false, plainStats);
    const Image shown = frame(true, shownStats);
    EXPECT_EQ(shownStats.drawCalls, plainStats.drawCalls + 1);
    const int before = brightness(plain, kWidth / 2, kHeight / 2), after = brightness(shown, kWidth / 2, kHeight / 2);
    if (c.change > 0) EXPECT_GT(after, before + 20);
    if (c.change < 0) EXPECT_LT(after, before - 20);
    if (c.change == 0) EXPECT_NEAR(after, before, 2);
  }
  // A frame that submits none draws none: nothing is left over from the last one.
  r.beginFrame(kWidth, kHeight, cam, light);
  r.submit(wall, Material{}, glm::mat4(1.f));
  r.endScene();
  EXPECT_EQ(r.stats().drawCalls, plainStats.drawCalls);
}

// A glow as big as a landmine's flash, low over the ground and seen from above at a slant: its
// lower half lies where the ground is nearer the eye than the glow's centre. It must light the
// ground there as well as above the centre, not stop at a hard line.
TEST(ParticleDraw, ABigGlowLowOverTheGroundIsNotCutByIt) {
  test::GlTestContext gl(kWidth, kHeight);
  if (!gl.ok()) WT_SKIP_WITHOUT_GPU("no GLES 3 context: " + gl.why());
  Renderer& r = gl.renderer();
  r.applySettings(RenderSettings{});
  const MeshHandle ground = r.uploadMesh(primitives::plane(40, 40, 1, glm::vec4(0.3f, 0.3f, 0.3f, 1)));
  ASSERT_TRUE(ground);
  CameraView cam;
  cam.position = {0, 7, 7};
  cam.view = glm::lookAt(cam.position, glm::vec3(0), {0, 1, 0});
  cam.projection = glm::perspective(glm::radians(50.f), float(kWidth) / kHeight, 0.3f, 100.f);
  Lighting light;
  light.fogStart = 50.f, light.fogEnd = 90.f;
  const std::vector<ParticleInstance> flash = {particle({0, 0.5f, 0}, 5.f, glm::vec4(0.5f, 0.45f, 0.4f, 0.f))};
  auto frame = [&](bool glow) {
    r.beginFrame(kWidth, kHeight, cam, light);
    r.submit(ground, Material{}, glm::mat4(1.f));
    if (glow) r.submitParticles(flash);
    r.endScene();
    return readScreen(kWidth, kHeight);
  };
  const Image plain = frame(false), lit = frame(true);
  // Rows from above the glow's centre to well below it on the screen, where its soft sprite
  // is still bright.
  for (int dy : {-12, 0, 10, 16}) {
    SCOPED_TRACE(dy);
    const int y = kHeight / 2 + dy;
    EXPECT_GT(brightness(lit, kWidth / 2, y), brightness(plain, kWidth / 2, y) + 15);
  }
}

}  // namespace
}  // namespace wt
