// The renderer's scene programs on a real GLES 3 context: each is built the first time something
// draws with it and reused after, so the front-end screens build none, and the loading screen's
// warm-up and rehearsal leave nothing for a level's first frame to build. Programs are seen
// being built through the program cache, which every build goes through.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/GlContext.h"
#include "engine/render/Primitives.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderGl.h"
#include "support/GpuRequirement.h"
#include "support/TempDir.h"

namespace wt {
namespace {

constexpr int kSize = 64;

// The window and context are made once for the suite, while gtest builds a new fixture per test,
// so each test has a cache and renderer of its own and its counts don't depend on test order.
class SceneProgramsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WindowOptions options;
    options.width = options.height = kSize;
    options.hidden = true;
    options.vsync = false;
    // Released into a raw static pointer, which TearDownTestSuite deletes. On failure it stays
    // null and why_ holds the reason that SetUp reports when skipping.
    context_ = GlContext::create(options, &why_).release();
  }
  static void TearDownTestSuite() {
    delete context_;
    context_ = nullptr;
  }
  void SetUp() override {
    if (!context_) WT_SKIP_WITHOUT_GPU("no GLES 3 context: " + why_);
    cache_ = std::make_unique<ProgramCache>(dir_.path() / "shader-cache", ProgramCache::driverIdentity());
    if (!cache_->enabled()) GTEST_SKIP() << "the driver keeps no program binaries";
    // Installed before the renderer exists, so programs built during its creation are counted as
    // well; that is why the tests compare against a starting count instead of zero.
    setProgramCache(cache_.get());
    std::string error;
    renderer_ = Renderer::create(&error);
    ASSERT_TRUE(renderer_) << error;
    box_ = renderer_->uploadMesh(primitives::box({1, 1, 1}));
    ground_ = renderer_->uploadMesh(primitives::plane(20, 20));
    MeshData limb = primitives::box({0.3f, 1, 0.3f});
    // Every vertex hangs on joint 0 with full weight, so a single pose matrix is enough to draw
    // the limb.
    limb.joints.assign(limb.vertexCount(), glm::u16vec4(0));
    limb.weights.assign(limb.vertexCount(), glm::vec4(1, 0, 0, 0));
    limb_ = renderer_->uploadMesh(limb);
  }
  void TearDown() override {
    // The order matters: the renderer goes while its cache is still installed, then the global
    // pointer is cleared before the fixture destroys the cache it points to. This also runs after
    // a skip, when the renderer is null and reset does nothing.
    renderer_.reset();
    setProgramCache(nullptr);
  }

  // Programs built (or read from the cache) so far.
  int built() const { return cache_->hits() + cache_->misses(); }

  // What a level draws: ground, water, a lit prop and an animal.
  void drawLevelFrame() {
    CameraView camera;
    camera.position = {0, 4, 8};
    camera.view = glm::lookAt(camera.position, glm::vec3(0), {0, 1, 0});
    camera.projection = glm::perspective(glm::radians(50.0f), 1.0f, 0.3f, 100.0f);
    renderer_->beginFrame(kSize, kSize, camera, Lighting{});
    // The prop keeps the default material kind and serves both the box and the limb, so those two
    // draws differ in the skinned path and not in material.
    Material ground, water, prop;
    ground.kind = MaterialKind::Terrain;
    water.kind = MaterialKind::Water;
    renderer_->submit(ground_, ground, glm::mat4(1.0f));
    renderer_->submit(ground_, water, glm::translate(glm::mat4(1.0f), {0, 0.2f, 0}));
    renderer_->submit(box_, prop, glm::translate(glm::mat4(1.0f), {1, 0.5f, 0}));
    const glm::mat4 pose(1.0f);
    renderer_->submitSkinned(limb_, prop, glm::translate(glm::mat4(1.0f), {-1, 0.5f, 0}), {&pose, 1});
    renderer_->endScene();
  }

  std::vector<uint8_t> windowPixels() const {
    // Four bytes per pixel, 64 * 64 * 4 = 16384 in all. Rows are 256 bytes, a multiple of GL's
    // default pack alignment of 4, so no padding is written.
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

  void warmAll() {
    for (int i = 0; i < renderer_->sceneProgramsToWarm(); ++i) renderer_->warmSceneProgram(i);
  }

  // Members are destroyed last to first, which would take the cache before the renderer; TearDown
  // therefore has to empty this pointer itself.
  std::unique_ptr<Renderer> renderer_;
  MeshHandle box_, ground_, limb_;
  std::unique_ptr<ProgramCache> cache_;
  test::TempDir dir_;
  static inline GlContext* context_ = nullptr;
  static inline std::string why_;
};

TEST_F(SceneProgramsTest, EachProgramIsBuiltOnItsFirstDrawAndReusedAfter) {
  const int atStart = built();
  renderer_->drawWithoutScene(kSize, kSize, glm::vec3(0.2f));
  EXPECT_EQ(built(), atStart) << "a screen without a scene builds no scene program";

  drawLevelFrame();
  const int afterFirstFrame = built();
  EXPECT_GT(afterFirstFrame, atStart) << "the first scene frame builds what it draws with";
  drawLevelFrame();
  EXPECT_EQ(built(), afterFirstFrame) << "the second frame reuses them";
  EXPECT_EQ(renderer_->takeProgramError(), "");
}

TEST_F(SceneProgramsTest, TheWarmUpLeavesNothingForALevelsFirstFrameToBuild) {
  struct Case {
    const char* name;
    int shadowMapSize;
    bool softShadows, terrainDetail;
  };
  // All cases run on one renderer, so programs from earlier cases still exist and the growth check
  // below proves that each mode adds new ones.
  const Case cases[] = {{"no shadows", 0, false, false}, {"hard", 1024, false, true}, {"soft", 2048, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderSettings settings;
    settings.shadowMapSize = c.shadowMapSize;
    settings.softShadows = c.softShadows;
    settings.terrainDetail = c.terrainDetail;
    renderer_->applySettings(settings);
    // Read after applySettings, so nothing built by the change of settings can pass for the
    // warm-up's work.
    const int before = built();
    warmAll();
    EXPECT_GT(built(), before) << "each shadow mode has programs of its own";
    // And the screen passes (the edge smoothing among them), as the loading screen rehearses them.
    renderer_->rehearseScene();
    renderer_->drawWithoutScene(kSize, kSize, glm::vec3(0.2f));
    // Taken after the sceneless draw, so only what the level frame itself still has to build can
    // raise the count.
    const int warmed = built();
    drawLevelFrame();
    EXPECT_EQ(built(), warmed);
    warmAll();
    EXPECT_EQ(built(), warmed) << "warming again builds nothing";
  }
  EXPECT_EQ(renderer_->takeProgramError(), "");
}

TEST_F(SceneProgramsTest, TheRehearsalLeavesTheScreenPassesBuiltAndTheWindowAsItWas) {
  struct Case {
    const char* name;
    int samples;
    float renderScale;
    bool occlusion, bloom, toneMapping;
  };
  const Case cases[] = {{"plain, scaled", 0, 0.75f, false, false, false},
                        {"multisampled", 4, 1.0f, false, false, false},
                        {"every screen pass", 0, 1.0f, true, true, true}};
  const glm::vec3 colour(0.2f, 0.4f, 0.6f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderSettings settings;
    settings.msaaSamples = c.samples;
    // Told before the settings are applied, and told false again for cases with 0 samples, since
    // the renderer carries its state from one case to the next.
    renderer_->keepMultisamplingOnSoftware(c.samples > 0);
    settings.renderScale = c.renderScale;
    settings.ambientOcclusion = c.occlusion;
    settings.bloom = c.bloom;
    settings.toneMapping = c.toneMapping;
    renderer_->applySettings(settings);
    renderer_->drawWithoutScene(kSize, kSize, colour);
    // The reference picture is taken anew under each case's settings and before its rehearsal. The
    // later comparison covers every byte, so a single leftover pixel fails it.
    const std::vector<uint8_t> plain = windowPixels();

    warmAll();
    renderer_->rehearseScene();
    renderer_->drawWithoutScene(kSize, kSize, colour);
    EXPECT_EQ(windowPixels(), plain) << "the rehearsal's pixel is cleared with the rest";
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "the overlay drawn next must reach the whole window";

    const int ready = built();
    drawLevelFrame();
    EXPECT_EQ(built(), ready) << "the level's first frame builds nothing";
  }
  EXPECT_EQ(renderer_->takeProgramError(), "");
}

}  // namespace
}  // namespace wt
