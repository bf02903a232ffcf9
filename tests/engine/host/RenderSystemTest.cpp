// The render system on a real GLES 3 context (SDL's offscreen driver): what it draws, from which
// camera, how often it uploads meshes, and how the quality levels reach the renderer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Viewport.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualityLevels.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "support/GlTestContext.h"
#include "support/GpuRequirement.h"
#include "support/TestWorld.h"

namespace wt {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 270;

class RenderSystemTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_ = new test::GlTestContext(kWidth, kHeight); }

  static void TearDownTestSuite() {
    delete gl_;
    gl_ = nullptr;
  }

  void SetUp() override {
    if (!gl_->ok()) WT_SKIP_WITHOUT_GPU("no GLES 3 context: " + gl_->why());
    renderer_ = &gl_->renderer();
    system = std::make_unique<RenderSystem>(world.runtime, *renderer_, viewport, world.quality.get());
    world.runtime.addSubsystem(system.get());
  }

  void TearDown() override {
    if (system) world.runtime.removeSubsystem(system.get());
    system.reset();
  }

  Image frame() {
    world.frames(1);
    return readScreen(kWidth, kHeight);
  }

  static bool reddish(glm::u8vec4 p) { return p.r > 150 && p.g < 80 && p.b < 80; }
  static int luminance(glm::u8vec4 p) { return (p.r * 3 + p.g * 6 + p.b) / 10; }

  // Where a world point lands in the frame, as the last frame's camera saw it.
  glm::ivec2 project(const glm::vec3& p) const {
    const CameraView v = system->lastCamera()->view(float(kWidth) / kHeight, system->drawDistance());
    const glm::vec4 clip = v.projection * v.view * glm::vec4(p, 1.f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {int((ndc.x * 0.5f + 0.5f) * kWidth), int((0.5f - ndc.y * 0.5f) * kHeight)};
  }

  static inline test::GlTestContext* gl_ = nullptr;
  static inline Renderer* renderer_ = nullptr;

  test::TestWorld world;
  Viewport viewport{kWidth, kHeight};
  std::unique_ptr<RenderSystem> system;
};

TEST_F(RenderSystemTest, DrawsWhatIsActiveAndEnabledFromTheMainCamera) {
  world.loadText(R"({"objects": [
    {"name": "Side Camera", "position": [0, 0, 5], "rotation": [0, 180, 0], "components": [{"type": "Camera"}]},
    {"name": "Main Camera", "position": [0, 0, 5], "components": [{"type": "Camera", "fieldOfView": 40}]},
    {"name": "Box", "components": [{"type": "MeshRenderer", "mesh": {"shape": "box", "size": [2, 2, 2]},
                                    "color": [0.9, 0.1, 0.1, 1], "material": "unlit"}]}
  ]})");
  SceneObject* box = world.find("Box");
  SceneObject* mainCamera = world.find("Main Camera");
  const glm::ivec2 centre(kWidth / 2, kHeight / 2);

  // Named "Main Camera": chosen although another camera comes first.
  EXPECT_TRUE(reddish(frame().pixel(centre.x, centre.y)));
  EXPECT_EQ(system->lastCamera(), mainCamera->get<Camera>());

  box->get<MeshRenderer>()->setEnabled(false);
  EXPECT_FALSE(reddish(frame().pixel(centre.x, centre.y)));
  box->get<MeshRenderer>()->setEnabled(true);
  box->setActive(false);
  EXPECT_FALSE(reddish(frame().pixel(centre.x, centre.y)));
  box->setActive(true);
  EXPECT_TRUE(reddish(frame().pixel(centre.x, centre.y)));

  // Without it, the first active camera, which looks the other way.
  mainCamera->setActive(false);
  EXPECT_FALSE(reddish(frame().pixel(centre.x, centre.y)));
  EXPECT_EQ(system->lastCamera(), world.find("Side Camera")->get<Camera>());

  // Destroyed objects leave the list before the next picture.
  mainCamera->setActive(true);
  world.runtime.destroyNow(box);
  EXPECT_FALSE(reddish(frame().pixel(centre.x, centre.y)));
  EXPECT_EQ(renderer_->stats().instances, 0);
}

TEST_F(RenderSystemTest, UploadsEachDistinctMeshOnceAndBatchesItsCopies) {
  std::string objects = R"({"name": "Main Camera", "position": [0, 5, 30], "components": [{"type": "Camera"}]},
    {"name": "Ball", "components": [{"type": "MeshRenderer", "mesh": {"shape": "sphere", "radius": 0.7}}]})";
  for (int i = 0; i < 30; ++i) {
    objects += R"(, {"name": "Box)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i % 6 * 3 - 8) +
               ", 0, " + std::to_string(i / 6 * -3) +
               R"(], "components": [{"type": "MeshRenderer", "mesh": {"shape": "box", "size": [1, 1, 1]}}]})";
  }
  world.loadText(R"({"objects": [)" + objects + "]}");
  world.quality->setLevel(0);  // no shadow pass
  frame();
  frame();
  EXPECT_EQ(system->uploadedMeshCount(), 2u);
  EXPECT_EQ(renderer_->stats().instances, 31);
  EXPECT_EQ(renderer_->stats().drawCalls, 3);  // the sky, the boxes, the ball

  // A changed shape is a new mesh.
  world.component<MeshRenderer>("Box0")->mesh.size = {1, 2, 1};
  frame();
  EXPECT_EQ(system->uploadedMeshCount(), 3u);
  EXPECT_EQ(renderer_->stats().drawCalls, 4);
}

TEST_F(RenderSystemTest, QualityLevelsReachTheRendererAndChangeThePicture) {
  world.load("RenderTest");
  QualityLevels& quality = *world.quality;

  quality.setLevel(0);
  const Image low = frame();
  EXPECT_EQ(renderer_->settings().msaaSamples, 0);
  EXPECT_EQ(renderer_->settings().shadowMapSize, 0);
  EXPECT_FLOAT_EQ(renderer_->settings().renderScale, quality.level(0).renderScale);
  EXPECT_FLOAT_EQ(system->drawDistance(), quality.level(0).drawDistance);

  quality.setLevel(quality.count() - 1);
  const Image high = frame();
  const QualityLevel& top = quality.level(quality.count() - 1);
  EXPECT_EQ(renderer_->settings().msaaSamples, top.antiAliasing);
  EXPECT_EQ(renderer_->settings().shadowMapSize, shadowMapSize(top.shadowResolution));
  EXPECT_EQ(renderer_->settings().softShadows, top.softShadows);
  EXPECT_FLOAT_EQ(system->drawDistance(), top.drawDistance);

  // The box's shadow falls on the grass to its right (the sun is to the left), and only where
  // shadows are on.
  const glm::ivec2 shadow = project({1.9f, 0.f, 0.f});
  EXPECT_LT(luminance(high.pixel(shadow.x, shadow.y)) + 25, luminance(low.pixel(shadow.x, shadow.y)));

  int differing = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const glm::ivec4 d = glm::ivec4(low.pixel(x, y)) - glm::ivec4(high.pixel(x, y));
      differing += std::abs(d.r) + std::abs(d.g) + std::abs(d.b) > 30;
    }
  }
  EXPECT_GT(differing, kWidth * kHeight / 100);

  // Switching back brings the cheap settings back.
  quality.setLevel(0);
  EXPECT_EQ(renderer_->settings().shadowMapSize, 0);
  if (const char* dir = std::getenv("WT_RENDER_SHOTS")) {
    writePng(std::string(dir) + "/rendertest_low.png", low);
    writePng(std::string(dir) + "/rendertest_high.png", high);
  }
}

}  // namespace
}  // namespace wt
