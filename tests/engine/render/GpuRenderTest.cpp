// Renders small scenes on a real GLES 3 context (SDL's offscreen driver, so no display is
// needed) and checks the pixels. Set WT_RENDER_SHOTS=<dir> to keep the frames as PNGs.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_precision.hpp>

#include "engine/core/Component.h"
#include "engine/core/Viewport.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Font.h"
#include "engine/render/ImageData.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderableMesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/world/Terrain.h"
#include "support/GlTestContext.h"
#include "support/GpuRequirement.h"
#include "support/TestWorld.h"

namespace wt {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;

class GpuRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gl_ = new test::GlTestContext(kWidth, kHeight);
    skipReason_ = gl_->why();
    if (!gl_->ok()) return;
    canvas_ = Canvas2D::create(gl_->renderer(), &skipReason_).release();
    font_ = Font::loadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", &skipReason_).release();
  }

  static void TearDownTestSuite() {
    delete font_;
    delete canvas_;
    delete gl_;
    font_ = nullptr, canvas_ = nullptr, gl_ = nullptr;
  }

  void SetUp() override {
    if (!gl_->ok() || !canvas_ || !font_) WT_SKIP_WITHOUT_GPU("no GLES 3 context: " + skipReason_);
    renderer_ = &gl_->renderer();
    renderer_->applySettings(RenderSettings{});
  }

  static CameraView camera(const glm::vec3& eye, const glm::vec3& target) {
    CameraView c;
    c.position = eye;
    c.view = glm::lookAt(eye, target, {0, 1, 0});
    c.projection = glm::perspective(glm::radians(50.0f), float(kWidth) / kHeight, 0.3f, 300.0f);
    return c;
  }

  // Where a world point lands in a (top-row-first) frame.
  static glm::ivec2 project(const CameraView& c, const glm::vec3& p) {
    glm::vec4 clip = c.projection * c.view * glm::vec4(p, 1.0f);
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {int((ndc.x * 0.5f + 0.5f) * kWidth), int((0.5f - ndc.y * 0.5f) * kHeight)};
  }

  static void keep(const Image& image, const std::string& name) {
    if (const char* dir = std::getenv("WT_RENDER_SHOTS")) writePng(std::string(dir) + "/" + name + ".png", image);
  }

  static Renderer& r() { return *renderer_; }
  static Canvas2D& canvas() { return *canvas_; }
  static Font& font() { return *font_; }

  static inline test::GlTestContext* gl_ = nullptr;
  static inline Renderer* renderer_ = nullptr;
  static inline Canvas2D* canvas_ = nullptr;
  static inline Font* font_ = nullptr;
  static inline std::string skipReason_;
};

int brightness(glm::u8vec4 p) { return (p.r + p.g + p.b) / 3; }

// The red boxes some tests draw, lit or in shade, against the sky.
bool reddishBox(glm::u8vec4 p) { return p.r > 60 && p.r > 2 * p.g && p.r > 2 * p.b; }

// Fraction of pixels in the rectangle for which `test` holds.
template <class Test>
float share(const Image& image, int x0, int y0, int x1, int y1, Test test) {
  int hits = 0, total = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      hits += test(image.pixel(x, y)) ? 1 : 0;
      ++total;
    }
  }
  return total ? float(hits) / float(total) : 0.0f;
}

HeightField islandField() {
  HeightField f;
  f.columns = f.rows = 41;
  f.cellSize = 1.0f;
  f.originX = f.originZ = -20.0f;
  for (int r = 0; r < f.rows; ++r) {
    for (int c = 0; c < f.columns; ++c) {
      float x = f.originX + float(c), z = f.originZ + float(r);
      // Land to the right of x = -5, the sea floor to the left.
      f.heights.push_back(x < -5.0f ? -1.5f : 0.4f + 0.25f * std::sin(x * 0.7f) * std::cos(z * 0.5f));
    }
  }
  return f;
}

TEST_F(GpuRenderTest, DrawsTheSceneAndTheOverlayWhereTheyBelong) {
  MeshHandle terrain = r().uploadMesh(primitives::heightField(islandField(), glm::vec4(0.35f, 0.7f, 0.3f, 1)));
  MeshHandle water = r().uploadMesh(primitives::plane(80, 80, 32, glm::vec4(0.1f, 0.4f, 0.65f, 0.8f)));
  MeshHandle box = r().uploadMesh(primitives::box({1.6f, 1.6f, 1.6f}, glm::vec4(0.9f, 0.15f, 0.1f, 1)));
  MeshData treeMesh = primitives::cylinder(0.2f, 1.2f, 6, glm::vec4(0.45f, 0.3f, 0.15f, 1));
  treeMesh.append(primitives::cone(1.0f, 2.4f, 7, glm::vec4(0.1f, 0.5f, 0.2f, 1)),
                  glm::translate(glm::mat4(1.0f), {0, 1.8f, 0}));
  MeshHandle tree = r().uploadMesh(treeMesh);
  const uint8_t checker[16] = {255, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255};
  TextureHandle checkerTexture = r().uploadTexture(2, 2, checker, {false, false, false});
  ASSERT_TRUE(terrain && water && box && tree && checkerTexture);

  CameraView cam = camera({0, 7, 16}, {0, 0.5f, 0});
  Lighting light;
  r().setTime(1.5f);
  r().beginFrame(kWidth, kHeight, cam, light);
  Material ground;
  ground.castsShadow = false;
  r().submit(terrain, ground, glm::mat4(1.0f));
  Material sea;
  sea.kind = MaterialKind::Water;
  r().submit(water, sea, glm::mat4(1.0f));
  r().submit(box, Material{}, glm::translate(glm::mat4(1.0f), {2, 1.5f, 0}));
  for (int i = 0; i < 5; ++i) r().submit(tree, Material{}, glm::translate(glm::mat4(1.0f), {4.0f + i * 2.5f, 0.4f, -4.0f}));
  r().endScene();

  // Overlay: a textured quad, a half-filled bar, a quarter-filled dial, and text on a panel.
  canvas().begin(kWidth, kHeight);
  ImageStyle checkerImage;
  checkerImage.texture = checkerTexture;
  canvas().drawImage({10, 10, 40, 40}, checkerImage);
  canvas().fillRect({10, 290, 200, 20}, {0.1f, 0.1f, 0.1f, 1}, 6);
  ImageStyle bar;
  bar.color = {0.2f, 0.9f, 0.2f, 1};
  bar.fill = FillMethod::Horizontal;
  bar.fillAmount = 0.5f;
  canvas().drawImage({10, 290, 200, 20}, bar);
  ImageStyle dial;
  dial.color = {1, 0.8f, 0, 1};
  dial.cornerRadius = 30;
  dial.fill = FillMethod::Radial;
  dial.fillAmount = 0.25f;
  canvas().drawImage({400, 10, 60, 60}, dial);
  canvas().fillRect({250, 270, 220, 40}, {1, 1, 1, 1});
  TextStyle text;
  text.color = {0, 0, 0, 1};
  text.pixelSize = 24;
  text.align = TextAlign::Center;
  text.verticalAlign = TextVerticalAlign::Middle;
  canvas().drawText(font(), "Wild Trails", {250, 270, 220, 40}, text);
  canvas().end();
  Image frame = readScreen(kWidth, kHeight);
  keep(frame, "scene");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  EXPECT_LE(r().stats().drawCalls, 1 + 4 + 2 + 1) << "sky, one draw per mesh, shadow casters, edge smoothing";
  EXPECT_EQ(r().stats().instances, 8);
  EXPECT_LE(canvas().drawCalls(), 4) << "the overlay batches quads between texture changes";

  auto sky = [](glm::u8vec4 p) { return p.b > p.r + 30 && brightness(p) > 150; };
  auto red = [](glm::u8vec4 p) { return p.r > 120 && p.r > 2 * p.g && p.r > 2 * p.b; };
  auto green = [](glm::u8vec4 p) { return p.g > p.r + 20 && p.g > p.b + 20; };
  auto blue = [](glm::u8vec4 p) { return p.b > p.r + 40 && p.b > p.g; };
  auto white = [](glm::u8vec4 p) { return p.r > 230 && p.g > 230 && p.b > 230; };
  EXPECT_GT(share(frame, 150, 2, 330, 20, sky), 0.95f) << "sky gradient at the top";
  glm::ivec2 b = project(cam, {2, 1.5f, 0.8f});
  EXPECT_GT(share(frame, b.x - 5, b.y - 5, b.x + 5, b.y + 5, red), 0.9f) << "red box at " << b.x << "," << b.y;
  glm::ivec2 g = project(cam, {5, 0.5f, 7});
  EXPECT_GT(share(frame, g.x - 5, g.y - 5, g.x + 5, g.y + 5, green), 0.9f) << "grass at " << g.x << "," << g.y;
  glm::ivec2 w = project(cam, {-7, 0, 0});
  EXPECT_GT(share(frame, w.x - 5, w.y - 5, w.x + 5, w.y + 5, blue), 0.9f) << "water at " << w.x << "," << w.y;

  // Checker: red top-left and bottom-right cells, white in between.
  EXPECT_TRUE(red(frame.pixel(20, 20)));
  EXPECT_TRUE(white(frame.pixel(40, 20)));
  EXPECT_TRUE(red(frame.pixel(40, 40)));
  // Bar: filled up to its middle only; the rounded corner lets the scene through.
  EXPECT_TRUE(green(frame.pixel(60, 300)));
  EXPECT_TRUE(green(frame.pixel(105, 300)));
  EXPECT_LT(brightness(frame.pixel(115, 300)), 40);
  EXPECT_LT(brightness(frame.pixel(200, 300)), 40);
  EXPECT_GT(brightness(frame.pixel(10, 290)), 40);
  // Dial: the quarter from twelve to three o'clock only, inside the circle.
  auto yellow = [](glm::u8vec4 p) { return p.r > 200 && p.g > 150 && p.b < 80; };
  EXPECT_TRUE(yellow(frame.pixel(440, 25)));   // upper right
  EXPECT_FALSE(yellow(frame.pixel(420, 25)));  // upper left
  EXPECT_FALSE(yellow(frame.pixel(440, 55)));  // lower right
  EXPECT_FALSE(yellow(frame.pixel(458, 12)));  // corner outside the circle

  // Text: dark pixels inside its laid-out bounds on the panel, none elsewhere on it.
  TextLayout layout;
  layoutText(font(), 24, "Wild Trails", {220, 40, TextAlign::Center, TextVerticalAlign::Middle}, layout);
  int x0 = 250 + int(layout.lines[0].x), x1 = x0 + int(layout.lines[0].width);
  int y0 = 270 + int(layout.lines[0].baseline - 20), y1 = 270 + int(layout.lines[0].baseline + 5);
  auto dark = [](glm::u8vec4 p) { return brightness(p) < 100; };
  EXPECT_GT(share(frame, x0, y0, x1, y1, dark), 0.15f);
  EXPECT_EQ(share(frame, 252, 272, x0 - 2, 308, dark), 0.0f);
  EXPECT_EQ(share(frame, x1 + 2, 272, 468, 308, dark), 0.0f);

  r().releaseMesh(terrain);
  r().releaseMesh(water);
  r().releaseMesh(box);
  r().releaseMesh(tree);
  r().releaseTexture(checkerTexture);
}

// A plank hovering over flat ground under a high sun: what its shadow looks like per setting.
Image shadowFrame(Renderer& renderer, const RenderSettings& settings, const CameraView& cam) {
  static MeshHandle ground, plank;
  if (!ground) {
    ground = renderer.uploadMesh(primitives::plane(60, 60, 1, glm::vec4(0.8f, 0.8f, 0.75f, 1)));
    plank = renderer.uploadMesh(primitives::box({3, 0.2f, 3}, glm::vec4(0.6f, 0.4f, 0.2f, 1)));
  }
  renderer.applySettings(settings);
  Lighting light;
  light.sunDirection = {0.3f, 1.0f, 0.2f};
  light.fogStart = 500;
  light.fogEnd = 600;
  renderer.beginFrame(kWidth, kHeight, cam, light);
  renderer.submit(ground, Material{}, glm::mat4(1.0f));
  renderer.submit(plank, Material{}, glm::translate(glm::mat4(1.0f), {0, 2.0f, 0}));
  renderer.endScene();
  return readScreen(kWidth, kHeight);
}

TEST_F(GpuRenderTest, ShadowSettingsChangeTheShadow) {
  CameraView cam = camera({0, 9, 9}, {0, 0, 0});
  RenderSettings off{0, 0, false, 60, 1};
  RenderSettings hard{0, 1024, false, 60, 1};
  RenderSettings soft{0, 1024, true, 60, 1};
  Image none = shadowFrame(r(), off, cam), hardFrame = shadowFrame(r(), hard, cam), softFrame = shadowFrame(r(), soft, cam);
  keep(none, "shadow_off");
  keep(hardFrame, "shadow_hard");
  keep(softFrame, "shadow_soft");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  // The shadow falls away from the sun: 2 units up, sun (0.3, 1, 0.2) -> offset (-0.6, -0.4).
  glm::ivec2 under = project(cam, {-0.6f, 0, -0.4f});
  glm::ivec2 open = project(cam, {4, 0, 3});
  EXPECT_NEAR(brightness(none.pixel(under.x, under.y)), brightness(none.pixel(open.x, open.y)), 3);
  EXPECT_LT(brightness(hardFrame.pixel(under.x, under.y)), brightness(hardFrame.pixel(open.x, open.y)) * 0.7f);

  // Across the shadow's edge (x = 1.5 - 0.6 on the ground) hard shadows jump, soft ones ramp.
  glm::ivec2 edge = project(cam, {0.9f, 0, 0.6f});
  auto inBetween = [&](const Image& f) {
    int lo = brightness(f.pixel(under.x, under.y)), hi = brightness(f.pixel(open.x, open.y));
    int count = 0;
    for (int x = edge.x - 20; x < edge.x + 20; ++x) {
      int v = brightness(f.pixel(x, edge.y));
      count += (v > lo + (hi - lo) / 6 && v < hi - (hi - lo) / 6) ? 1 : 0;
    }
    return count;
  };
  EXPECT_LE(inBetween(hardFrame), 2);
  EXPECT_GE(inBetween(softFrame), 4);
}

TEST_F(GpuRenderTest, MultisamplingSmoothsEdgesAndRenderScaleBlursThem) {
  MeshHandle pole = r().uploadMesh(primitives::box({0.15f, 6, 0.15f}, glm::vec4(0, 0, 0, 1)));
  CameraView cam = camera({0, 0, 10}, {0, 0, 0});
  auto frame = [&](const RenderSettings& s) {
    r().applySettings(s);
    Lighting light;
    light.fogStart = 500;
    light.fogEnd = 600;
    r().beginFrame(kWidth, kHeight, cam, light);
    Material unlit;
    unlit.kind = MaterialKind::Unlit;
    // Leaning poles: their edges cross pixel rows at every phase.
    for (int i = 0; i < 6; ++i) {
      r().submit(pole, unlit, glm::rotate(glm::translate(glm::mat4(1.0f), {-5.0f + 2.0f * i, 0, 0}), 0.3f, {0, 0, 1}));
    }
    r().endScene();
    return readScreen(kWidth, kHeight);
  };
  // Pixels neither black (pole) nor sky: edge pixels that mix the two.
  auto mixed = [](const Image& f) {
    return share(f, 0, 40, kWidth, kHeight - 40, [](glm::u8vec4 p) { return brightness(p) > 25 && brightness(p) < 150; });
  };
  struct Case {
    const char* name;
    RenderSettings settings;
    bool smooth;
  };
  const Case cases[] = {
      {"msaa_off", {0, 0, false, 40, 1}, false},
      {"msaa_2", {2, 0, false, 40, 1}, true},  // where the driver has no count this low: smoothed after the frame
      {"msaa_4", {4, 0, false, 40, 1}, true},
      {"msaa_8", {8, 0, false, 40, 1}, true},
      {"scale_half", {0, 0, false, 40, 0.5f}, true},
      {"msaa_4_scale_075", {4, 0, false, 40, 0.75f}, true},
  };
  // Both ways of smoothing: samples, and the screen pass that stands in for them where the
  // driver offers none or they would cost too much (a software rasteriser).
  for (bool samplesKept : {false, true}) {
    r().keepMultisamplingOnSoftware(samplesKept);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (samplesKept ? ", samples kept" : ""));
      Image f = frame(c.settings);
      keep(f, std::string(c.name) + (samplesKept ? "_kept" : ""));
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      // Not blank: the poles and the sky are both there.
      EXPECT_GT(share(f, 0, 40, kWidth, kHeight - 40, [](glm::u8vec4 p) { return brightness(p) < 10; }), 0.02f);
      EXPECT_GT(share(f, 0, 40, kWidth, kHeight - 40, [](glm::u8vec4 p) { return brightness(p) > 180; }), 0.5f);
      if (c.smooth) {
        EXPECT_GT(mixed(f), 0.01f);
      } else {
        EXPECT_LT(mixed(f), 0.001f);
      }
    }
  }
  EXPECT_GE(r().effectiveMsaaSamples(), 0);

  const std::string driver = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (driver.find("llvmpipe") != std::string::npos) {
    r().keepMultisamplingOnSoftware(false);
    r().applySettings({4, 0, false, 40, 1});
    EXPECT_EQ(r().effectiveMsaaSamples(), 0) << "smoothed after the frame";
    r().applySettings({8, 0, false, 40, 1});
    EXPECT_EQ(r().effectiveScale(), 1.0f) << "and not by more pixels either";
    r().keepMultisamplingOnSoftware(true);
    r().applySettings({4, 0, false, 40, 1});
    EXPECT_EQ(r().effectiveMsaaSamples(), 4);
  }
  r().keepMultisamplingOnSoftware(true);  // the lines below are about the driver's own counts

  r().applySettings({2, 0, false, 40, 1});
  if (r().effectiveMsaaSamples() == 0) EXPECT_EQ(r().effectiveScale(), 1.0f) << "smoothed after the frame, not by more pixels";
  r().applySettings({8, 0, false, 40, 1});
  EXPECT_LE(r().effectiveMsaaSamples(), 8);
  EXPECT_GE(r().effectiveScale(), 1.0f) << "samples the driver lacks become extra pixels";
  r().keepMultisamplingOnSoftware(false);
  r().releaseMesh(pole);
}

TEST_F(GpuRenderTest, ThousandsOfPropsCostOneDrawPerMeshAndPass) {
  MeshHandle meshes[5] = {
      r().uploadMesh(primitives::box({1, 1, 1})),          r().uploadMesh(primitives::sphere(0.5f)),
      r().uploadMesh(primitives::cone(0.5f, 1)),           r().uploadMesh(primitives::cylinder(0.3f, 1)),
      r().uploadMesh(primitives::capsule(0.3f, 1.2f)),
  };
  CameraView cam = camera({0, 30, 40}, {0, 0, 0});
  r().applySettings({0, 1024, false, 200, 1});
  r().beginFrame(kWidth, kHeight, cam, Lighting{});
  for (int i = 0; i < 2000; ++i) {
    Material m;
    m.tint = glm::vec4(0.5f + 0.5f * float(i % 3) / 2, 0.8f, 0.5f, 1);
    r().submit(meshes[i % 5], m, glm::translate(glm::mat4(1.0f), {float(i % 50) - 25, 0, float(i / 50) - 20}));
  }
  // Far behind the camera: culled, so it costs nothing in the main pass.
  r().submit(meshes[0], Material{}, glm::translate(glm::mat4(1.0f), {0, 0, 500}));
  r().endScene();
  keep(readScreen(kWidth, kHeight), "props");
  EXPECT_EQ(r().stats().drawCalls, 1 + 5 + 5);
  EXPECT_EQ(r().stats().instances, 2000);
  for (MeshHandle m : meshes) r().releaseMesh(m);
}

// Scenery fading out of the view is thinned by a screen-door pattern, in a shader of its own:
// its batch-mates stay solid, and so do batches with nothing fading.
TEST_F(GpuRenderTest, FadingInstancesThinOutWhileTheRestStaySolid) {
  MeshHandle box = r().uploadMesh(primitives::box({2, 2, 2}, glm::vec4(0.9f, 0.15f, 0.1f, 1)));
  ASSERT_TRUE(box);
  CameraView cam = camera({0, 1, 10}, {0, 1, 0});
  r().applySettings({0, 0, false, 60, 1});
  Lighting light;
  light.fogStart = 500;
  light.fogEnd = 600;
  struct Case {
    const char* name;
    float leftOpacity, rightOpacity;
    float leftShown, rightShown;  // share of the box's pixels drawn
  };
  const Case cases[] = {
      {"nothing fading", 1, 1, 1, 1},
      {"one of the batch half gone", 0.5f, 1, 0.5f, 1},
      {"almost gone", 0.1f, 1, 0.1f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    r().beginFrame(kWidth, kHeight, cam, light);
    Material left, right;
    left.opacity = c.leftOpacity;
    right.opacity = c.rightOpacity;
    r().submit(box, left, glm::translate(glm::mat4(1.0f), {-2.5f, 1, 0}));
    r().submit(box, right, glm::translate(glm::mat4(1.0f), {2.5f, 1, 0}));
    r().endScene();
    Image f = readScreen(kWidth, kHeight);
    keep(f, std::string("thinned_") + std::to_string(int(c.leftOpacity * 10)));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(r().stats().drawCalls, 1 + 1) << "sky and one batch, fading or not";
    for (float x : {-2.5f, 2.5f}) {
      glm::ivec2 lo = project(cam, {x - 0.6f, 1.6f, 1}), hi = project(cam, {x + 0.6f, 0.4f, 1});
      const float expected = x < 0 ? c.leftShown : c.rightShown;
      EXPECT_NEAR(share(f, lo.x, lo.y, hi.x, hi.y, reddishBox), expected, 0.07f) << "box at x " << x;
    }
  }
  r().releaseMesh(box);
}

// A tall pole that bends in the wind under a sun from nearly overhead: its shadow bends with it.
TEST_F(GpuRenderTest, ShadowsOfSwayingThingsFollowThem) {
  MeshData standing;  // from its foot at the origin up, as plants are modelled
  standing.append(primitives::box({0.3f, 4, 0.3f}, glm::vec4(0.9f, 0.15f, 0.1f, 1)), glm::translate(glm::mat4(1.0f), {0, 2, 0}));
  MeshHandle pole = r().uploadMesh(standing);
  MeshHandle ground = r().uploadMesh(primitives::plane(30, 30, 1, glm::vec4(0.5f, 0.5f, 0.5f, 1)));
  ASSERT_TRUE(pole && ground);
  CameraView cam = camera({5, 7, -5}, {0.5f, 0, 0.4f});
  Lighting light;
  light.sunDirection = {0.02f, 1, 0.02f};
  light.fogStart = 500;
  light.fogEnd = 600;
  r().applySettings({0, 2048, false, 30, 1});
  r().setTime(0);
  auto frame = [&](float sway) {
    r().beginFrame(kWidth, kHeight, cam, light);
    Material floor;
    floor.castsShadow = false;
    r().submit(ground, floor, glm::mat4(1.0f));
    Material swaying;
    swaying.sway = sway;
    r().submit(pole, swaying, glm::mat4(1.0f));
    r().endScene();
    return readScreen(kWidth, kHeight);
  };
  Image still = frame(0), bent = frame(1);
  keep(still, "sway_still");
  keep(bent, "sway_bent");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // At this moment the wind leans the top about a metre along (0.8, 0, 0.6); the shadow of the
  // pole's upper part lies on the ground under it.
  glm::ivec2 underTop = project(cam, {0.55f, 0, 0.41f}), open = project(cam, {2, 0, -2});
  const int lit = brightness(still.pixel(open.x, open.y));
  EXPECT_NEAR(brightness(still.pixel(underTop.x, underTop.y)), lit, 4) << "no shadow there while it stands straight";
  EXPECT_LT(brightness(bent.pixel(underTop.x, underTop.y)), lit * 0.8f) << "the bent pole's shadow";
  EXPECT_NEAR(brightness(bent.pixel(open.x, open.y)), lit, 4);
  r().releaseMesh(pole);
  r().releaseMesh(ground);
}

// A column of two boxes: the lower (joint 0) from the ground to y = 1, the upper (joint 1) from
// there to y = 2.5.
MeshData twoJointColumn(const glm::vec4& color = glm::vec4(0.9f, 0.1f, 0.1f, 1)) {
  MeshData lower = primitives::box({0.5f, 1, 0.5f}, color);
  MeshData upper = primitives::box({0.5f, 1.5f, 0.5f}, color);
  lower.joints.assign(lower.vertexCount(), glm::u16vec4(0));
  upper.joints.assign(upper.vertexCount(), glm::u16vec4(1, 0, 0, 0));
  lower.weights.assign(lower.vertexCount(), glm::vec4(1, 0, 0, 0));
  upper.weights = lower.weights;
  MeshData m;
  m.append(lower, glm::translate(glm::mat4(1.0f), {0, 0.5f, 0}));
  m.append(upper, glm::translate(glm::mat4(1.0f), {0, 1.75f, 0}));
  return m;
}

// Joint 1 turned a quarter about the column's knee at y = 1: the upper box then points along +x.
std::vector<glm::mat4> bentPalette() {
  glm::mat4 knee = glm::translate(glm::mat4(1.0f), {0, 1, 0});
  return {glm::mat4(1.0f), knee * glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), {0, 0, 1}) * glm::inverse(knee)};
}

auto reddish = [](glm::u8vec4 p) { return p.r > 40 && p.r > 3 * p.g && p.r > 3 * p.b; };

TEST_F(GpuRenderTest, SkinningBendsTheMeshInTheSceneAndInItsShadow) {
  MeshHandle column = r().uploadMesh(twoJointColumn());
  MeshHandle ground = r().uploadMesh(primitives::plane(30, 30, 1, glm::vec4(0.85f, 0.85f, 0.85f, 1)));
  ASSERT_TRUE(column && ground);
  CameraView cam = camera({0, 5, 7}, {0.5f, 0.8f, 0});
  Lighting light;
  light.sunDirection = {0, 1, -1};  // shadows fall towards the camera, onto open ground
  light.fogStart = 500;
  light.fogEnd = 600;
  r().applySettings({0, 1024, false, 60, 1});

  const std::vector<glm::mat4> straight = {glm::mat4(1.0f), glm::mat4(1.0f)};
  const std::vector<glm::mat4> bent = bentPalette();
  struct Case {
    const char* name;
    const std::vector<glm::mat4>& palette;
    bool bent;
  };
  for (const Case& c : {Case{"skin_straight", straight, false}, Case{"skin_bent", bent, true}}) {
    SCOPED_TRACE(c.name);
    r().beginFrame(kWidth, kHeight, cam, light);
    Material floor;
    floor.castsShadow = false;
    r().submit(ground, floor, glm::mat4(1.0f));
    r().submitSkinned(column, Material{}, glm::mat4(1.0f), c.palette);
    r().endScene();
    Image f = readScreen(kWidth, kHeight);
    keep(f, c.name);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(r().stats().drawCalls, 1 + 2 + 1) << "sky, ground, column and the column's shadow";

    glm::ivec2 knee = project(cam, {0, 0.5f, 0.25f}), top = project(cam, {0, 2.1f, 0.25f}),
               arm = project(cam, {1.0f, 1.0f, 0.25f});
    EXPECT_TRUE(reddish(f.pixel(knee.x, knee.y))) << "the lower box never moves";
    EXPECT_EQ(reddish(f.pixel(top.x, top.y)), !c.bent);
    EXPECT_EQ(reddish(f.pixel(arm.x, arm.y)), c.bent);
    // The sun at 45 degrees puts the arm's shadow one height (about 1) in front of it.
    glm::ivec2 underArm = project(cam, {1.0f, 0, 1.0f}), open = project(cam, {2.5f, 0, 1.0f});
    int shade = brightness(f.pixel(underArm.x, underArm.y)), lit = brightness(f.pixel(open.x, open.y));
    if (c.bent) {
      EXPECT_LT(shade, lit * 0.8f);
    } else {
      EXPECT_NEAR(shade, lit, 3);
    }
  }
  r().releaseMesh(column);
  r().releaseMesh(ground);
}

TEST_F(GpuRenderTest, SkinnedInstancesKeepTheirOwnPosesInOneDrawPerPass) {
  MeshHandle column = r().uploadMesh(twoJointColumn());
  ASSERT_TRUE(column);
  CameraView cam = camera({0, 3, 30}, {0, 1.2f, 0});
  r().applySettings({0, 1024, false, 60, 1});
  Lighting light;
  light.fogStart = 500;
  light.fogEnd = 600;
  Material unlit;
  unlit.kind = MaterialKind::Unlit;

  // Every third instance bent; the others straight, one by its identity palette and one by a
  // palette that stops short of joint 1, which then keeps its bind pose.
  const std::vector<glm::mat4> bent = bentPalette();
  const std::vector<glm::mat4> identity = {glm::mat4(1.0f), glm::mat4(1.0f)};
  const std::vector<glm::mat4> short_ = {glm::mat4(1.0f)};
  const std::vector<glm::mat4>* palettes[3] = {&bent, &identity, &short_};
  constexpr int kCount = 12;
  auto xOf = [](int i) { return -16.5f + 3.0f * float(i); };
  for (int frame = 0; frame < 2; ++frame) {  // the second frame reuses the palette storage
    r().beginFrame(kWidth, kHeight, cam, light);
    for (int i = 0; i < kCount; ++i) {
      r().submitSkinned(column, unlit, glm::translate(glm::mat4(1.0f), {xOf(i), 0, 0}), *palettes[i % 3]);
    }
    // The same mesh drawn rigid stands in its bind pose, in a batch of its own.
    r().submit(column, unlit, glm::translate(glm::mat4(1.0f), {xOf(kCount), 0, 0}));
    r().endScene();
  }
  Image f = readScreen(kWidth, kHeight);
  keep(f, "skinned_instances");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(r().stats().drawCalls, 1 + 2 + 2) << "sky; skinned and rigid batches, each in both passes";
  EXPECT_EQ(r().stats().instances, kCount + 1);
  for (int i = 0; i <= kCount; ++i) {
    SCOPED_TRACE(i);
    bool isBent = i < kCount && i % 3 == 0;
    glm::ivec2 top = project(cam, {xOf(i), 2.2f, 0.25f}), arm = project(cam, {xOf(i) + 1.1f, 1.0f, 0.25f});
    EXPECT_EQ(reddish(f.pixel(top.x, top.y)), !isBent);
    EXPECT_EQ(reddish(f.pixel(arm.x, arm.y)), isBent);
  }
  r().releaseMesh(column);
}

// Meshes with detail levels are drawn at the level their size in the view asks for, one draw
// per level in use. The levels here are runs of the full mesh's own triangles, so the
// triangle count tells which level each instance got.
TEST_F(GpuRenderTest, DetailLevelsFollowTheMeshesSizeInTheView) {
  MeshData ball = primitives::sphere(0.5f);  // a sphere of diameter 1 about the origin
  ball.detailIndices.assign(ball.indices.begin(), ball.indices.end());
  const uint32_t full = static_cast<uint32_t>(ball.triangleCount()), half = full / 2 * 3, two = 6;
  ball.details = {{0, half}, {0, two}};
  MeshHandle mesh = r().uploadMesh(ball);
  MeshData plain = primitives::sphere(0.5f);
  MeshHandle without = r().uploadMesh(plain);
  ASSERT_TRUE(mesh && without);
  // Looking down -z at 50 degrees, the sphere around the ball's box (radius 0.87) spans
  // 1.86 / distance of the view's height: with switches at 0.2 and 0.08 of it, the levels
  // change at about 9.3 and 23 units.
  CameraView cam = camera({0, 0, 0}, {0, 0, -1});
  RenderSettings settings{0, 0, false, 60, 1};
  settings.detailSizes = {0.2f, 0.08f};
  r().applySettings(settings);
  struct Placed {
    float distance;
    float scale = 1;
    bool hasLevels = true;
  };
  struct Case {
    const char* what;
    std::vector<Placed> placed;
    int64_t triangles;
    int draws;  // the sky's included
  };
  const int64_t fullT = full, halfT = half / 3, twoT = two / 3;
  const Case cases[] = {
      {"near", {{3}}, fullT, 2},
      {"middle", {{14}}, halfT, 2},
      {"far", {{40}}, twoT, 2},
      {"far but six times the size", {{40, 6}}, fullT, 2},
      {"a mesh without levels stays whole", {{40, 1, false}}, fullT, 2},
      {"one draw per level in use", {{3}, {5}, {14}, {40}, {60}}, 2 * fullT + halfT + 2 * twoT, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r().beginFrame(kWidth, kHeight, cam, Lighting{});
    for (const Placed& p : c.placed) {
      glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, -p.distance}), glm::vec3(p.scale));
      r().submit(p.hasLevels ? mesh : without, Material{}, model);
    }
    r().endScene();
    EXPECT_EQ(r().stats().triangles, c.triangles + 1);  // and the sky's
    EXPECT_EQ(r().stats().drawCalls, c.draws);
  }
  // Under the smallest size drawn (the ball spans 0.031 of the view at 60 units), left out
  // rather than drawn at its coarsest; the nearer one stays.
  settings.smallestSize = 0.05f;
  r().applySettings(settings);
  r().beginFrame(kWidth, kHeight, cam, Lighting{});
  r().submit(mesh, Material{}, glm::translate(glm::mat4(1.0f), {0, 0, -14}));
  r().submit(mesh, Material{}, glm::translate(glm::mat4(1.0f), {0, 0, -60}));
  r().endScene();
  EXPECT_EQ(r().stats().triangles, halfT + 1);
  EXPECT_EQ(r().stats().instances, 1);
  r().releaseMesh(mesh);
  r().releaseMesh(without);
}

// A large mesh in pieces: what a view does not reach is left out, the picture stays the same,
// and however scattered the pieces it keeps, the mesh costs at most two draws a pass.
TEST_F(GpuRenderTest, PiecesOutOfViewAreLeftOutInFewDraws) {
  // Sixteen boxes in a row along x, each its own piece; `order` is the order of the pieces.
  auto row = [](const std::vector<int>& order) {
    MeshData m;
    std::vector<MeshData::Piece> pieces;
    for (int k : order) {
      MeshData::Piece piece;
      piece.first = static_cast<uint32_t>(m.indices.size());
      const glm::vec3 at(float(k) * 4.0f - 30.0f, 0, 0);
      m.append(primitives::box({2, 2, 2}), glm::translate(glm::mat4(1.0f), at));
      piece.count = static_cast<uint32_t>(m.indices.size()) - piece.first;
      piece.bounds = {at - glm::vec3(1), at + glm::vec3(1)};
      pieces.push_back(piece);
    }
    m.pieces = std::move(pieces);  // appending drops them
    return m;
  };
  std::vector<int> inOrder, scattered;
  for (int k = 0; k < 16; ++k) inOrder.push_back(k);
  for (int k = 0; k < 16; ++k) scattered.push_back(k * 5 % 16);  // the boxes in view never follow each other
  MeshData whole = row(inOrder);
  const int64_t boxTriangles = static_cast<int64_t>(primitives::box({2, 2, 2}).triangleCount());
  ASSERT_TRUE(whole.valid());
  MeshData plain = whole;
  plain.pieces.clear();
  MeshHandle pieced = r().uploadMesh(whole), unpieced = r().uploadMesh(plain), shuffled = r().uploadMesh(row(scattered));
  ASSERT_TRUE(pieced && unpieced && shuffled);
  // Looking at the middle of the row from close by: about a quarter of the boxes are in view.
  CameraView cam = camera({0, 2, 9}, {0, 0, 0});
  r().applySettings({0, 0, false, 200, 1});
  auto draw = [&](MeshHandle mesh) {
    r().beginFrame(kWidth, kHeight, cam, Lighting{});
    r().submit(mesh, Material{}, glm::mat4(1.0f));
    r().endScene();
    return readScreen(kWidth, kHeight);
  };
  const Image all = draw(unpieced);
  EXPECT_EQ(r().stats().triangles, 16 * boxTriangles + 1);
  const Image kept = draw(pieced);
  keep(kept, "pieces");
  EXPECT_LT(r().stats().triangles, 8 * boxTriangles + 1);
  EXPECT_EQ(r().stats().drawCalls, 1 + 1) << "the sky and one run of neighbouring pieces";
  int differing = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) differing += all.pixel(x, y) == kept.pixel(x, y) ? 0 : 1;
  }
  EXPECT_EQ(differing, 0);
  draw(shuffled);
  EXPECT_LE(r().stats().drawCalls, 1 + 2) << "scattered pieces are drawn in at most two runs";
  EXPECT_LT(r().stats().triangles, 16 * boxTriangles + 1);
  for (MeshHandle m : {pieced, unpieced, shuffled}) r().releaseMesh(m);
}

// A square facing +z, its picture's top row at the top (uv 0,0 in the top-left corner, as
// model files have it), with tangents along +x.
MeshData pictureQuad(float half) {
  MeshData m;
  const glm::vec3 n(0, 0, 1);
  m.addVertex({-half, -half, 0}, n, glm::vec4(1), {0, 1});
  m.addVertex({half, -half, 0}, n, glm::vec4(1), {1, 1});
  m.addVertex({half, half, 0}, n, glm::vec4(1), {1, 0});
  m.addVertex({-half, half, 0}, n, glm::vec4(1), {0, 0});
  m.indices = {0, 1, 2, 0, 2, 3};
  m.tangents.assign(4, glm::vec4(1, 0, 0, 1));
  return m;
}

// The ground's gentle pieces are drawn without the cliff pattern, which has no share there: the
// picture is the one the whole mesh gives with the cliff pattern everywhere.
TEST_F(GpuRenderTest, TheGroundsGentlePiecesLookAsTheWholeGroundDoes) {
  test::TestWorld w;
  auto* terrain = w.runtime.createObject("Ground")->add<Terrain>();
  HeightField hill;
  hill.columns = hill.rows = 41;
  hill.originX = hill.originZ = -20.f;
  for (int r = 0; r < hill.rows; ++r) {
    for (int c = 0; c < hill.columns; ++c) {
      const float x = float(c) - 20.f, z = float(r) - 20.f;
      hill.heights.push_back(16.f * std::exp(-(x * x + z * z) / 30.f));  // flanks past 60 degrees
    }
  }
  terrain->setHeights(hill);
  const std::shared_ptr<const MeshData> pieced = terrain->renderMesh();
  ASSERT_TRUE(pieced);
  ASSERT_TRUE(std::any_of(pieced->pieces.begin(), pieced->pieces.end(), [](const auto& p) { return p.gentle; }));
  ASSERT_TRUE(std::any_of(pieced->pieces.begin(), pieced->pieces.end(), [](const auto& p) { return !p.gentle; }));
  MeshData whole = *pieced;
  whole.pieces.clear();
  const MeshHandle meshes[2] = {r().uploadMesh(*pieced), r().uploadMesh(whole)};
  Material ground;
  ground.kind = MaterialKind::Terrain;
  ground.texture = r().uploadImage(*terrain->renderSurface()->baseColor, ImageEncoding::Linear);
  ASSERT_TRUE(meshes[0] && meshes[1] && ground.texture);

  RenderSettings settings;
  settings.msaaSamples = 0;
  settings.terrainDetail = true;
  r().applySettings(settings);
  Image frames[2];
  for (int k = 0; k < 2; ++k) {
    r().beginFrame(kWidth, kHeight, camera({0, 18, 30}, {0, 5, 0}), Lighting{});
    r().submit(meshes[k], ground, glm::mat4(1.0f));
    r().endScene();
    frames[k] = readScreen(kWidth, kHeight);
  }
  keep(frames[0], "ground_pieced");
  int differing = 0;
  for (size_t i = 0; i < frames[0].rgba.size(); ++i) {
    differing += std::abs(int(frames[0].rgba[i]) - int(frames[1].rgba[i])) > 1 ? 1 : 0;
  }
  EXPECT_EQ(differing, 0);
  for (MeshHandle m : meshes) r().releaseMesh(m);
  r().releaseTexture(ground.texture);
}

TEST_F(GpuRenderTest, TexturedQuadsSampleTheirPictureAsLinearColourWithMipmaps) {
  MeshHandle quad = r().uploadMesh(pictureQuad(1));
  // Red, sRGB grey 188 (linear one half), white, black.
  ImageData cells{2, 2, {255, 0, 0, 255, 188, 188, 188, 255, 255, 255, 255, 255, 0, 0, 0, 255}};
  ImageData fine{64, 64, {}};
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      uint8_t v = (x + y) % 2 ? 255 : 0;
      fine.rgba.insert(fine.rgba.end(), {v, v, v, 255});
    }
  }
  TextureHandle cellsTexture = r().uploadImage(cells, ImageEncoding::Srgb);
  TextureHandle fineTexture = r().uploadImage(fine, ImageEncoding::Srgb);
  EXPECT_FALSE(r().uploadImage(ImageData{2, 2, {1, 2, 3}}, ImageEncoding::Srgb)) << "too few bytes";
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  ImageData tooWide{largest + 1, 1, std::vector<uint8_t>(size_t(largest + 1) * 4, 255)};
  EXPECT_FALSE(r().uploadImage(tooWide, ImageEncoding::Srgb)) << "wider than the driver takes";
  ASSERT_TRUE(quad && cellsTexture && fineTexture);

  CameraView cam = camera({0, 0, 6}, {0, 0, 0});
  r().applySettings({0, 0, false, 60, 1});
  Lighting light;
  light.fogStart = 500;
  light.fogEnd = 600;
  r().beginFrame(kWidth, kHeight, cam, light);
  Material near;
  near.kind = MaterialKind::Unlit;
  near.texture = cellsTexture;
  r().submit(quad, near, glm::translate(glm::mat4(1.0f), {-1.5f, 0, 0}));
  Material far = near;
  far.texture = fineTexture;
  // 64 texels over about 20 pixels: only mipmaps keep it from shimmering.
  r().submit(quad, far, glm::scale(glm::translate(glm::mat4(1.0f), {2.0f, 0, 0}), glm::vec3(0.2f)));
  r().endScene();
  Image f = readScreen(kWidth, kHeight);
  keep(f, "textured_quads");
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(r().stats().drawCalls, 1 + 2) << "one batch per texture";

  struct Cell {
    glm::vec3 at;
    glm::u8vec4 expected;
  };
  const Cell table[] = {
      {{-2.0f, 0.5f, 0}, {255, 0, 0, 255}},
      {{-1.0f, 0.5f, 0}, {128, 128, 128, 255}},
      {{-2.0f, -0.5f, 0}, {255, 255, 255, 255}},
      {{-1.0f, -0.5f, 0}, {0, 0, 0, 255}},
  };
  for (const Cell& c : table) {
    glm::ivec2 p = project(cam, c.at);
    glm::u8vec4 got = f.pixel(p.x, p.y);
    SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y << " got " << int(got.r) << " " << int(got.g) << " "
                                    << int(got.b));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], c.expected[k], 8);
  }
  glm::ivec2 lo = project(cam, {2.0f - 0.12f, 0.12f, 0}), hi = project(cam, {2.0f + 0.12f, -0.12f, 0});
  EXPECT_GT(share(f, lo.x, lo.y, hi.x, hi.y, [](glm::u8vec4 p) { return p.r > 100 && p.r < 156; }), 0.95f)
      << "the fine checker blends to linear grey";

  r().releaseMesh(quad);
  r().releaseTexture(cellsTexture);
  r().releaseTexture(fineTexture);
}

TEST_F(GpuRenderTest, NormalMapsAndSmoothnessShadeALitSurface) {
  MeshData withTangents = pictureQuad(1);
  MeshData withoutTangents = withTangents;
  withoutTangents.tangents.clear();
  MeshHandle tangentQuad = r().uploadMesh(withTangents), plainQuad = r().uploadMesh(withoutTangents);
  auto flat = [](uint8_t r, uint8_t g, uint8_t b) { return ImageData{1, 1, {r, g, b, 255}}; };
  // In the surface's own frame: straight out, and leaning 45 degrees towards +u (world +x).
  TextureHandle straightOut = r().uploadImage(flat(128, 128, 255), ImageEncoding::Linear);
  TextureHandle leaning = r().uploadImage(flat(218, 128, 218), ImageEncoding::Linear);
  ASSERT_TRUE(tangentQuad && plainQuad && straightOut && leaning);

  CameraView cam = camera({0, 0, 5}, {0, 0, 0});
  r().applySettings({0, 0, false, 60, 1});
  auto centre = [&](MeshHandle mesh, const Material& m, const glm::vec3& sun) {
    Lighting light;
    light.sunDirection = sun;
    light.fogStart = 500;
    light.fogEnd = 600;
    r().beginFrame(kWidth, kHeight, cam, light);
    r().submit(mesh, m, glm::mat4(1.0f));
    r().endScene();
    return brightness(readScreen(kWidth, kHeight).pixel(kWidth / 2, kHeight / 2));
  };
  const glm::vec3 grazing(1, 0, 0.25f), frontal(0, 0, 1);
  Material matte;
  matte.tint = {0.4f, 0.4f, 0.4f, 1};  // dark enough that a full sun leaves room for a highlight
  const int grazingBase = centre(tangentQuad, matte, grazing), frontalBase = centre(tangentQuad, matte, frontal);

  struct Case {
    const char* name;
    MeshHandle mesh;
    TextureHandle normalMap;
    float roughness;
    glm::vec3 sun;
    int against;  // the matte, unmapped surface under the same sun
    int change;   // 0 the same, +1 brighter
  };
  const Case cases[] = {
      {"flat map changes nothing", tangentQuad, straightOut, 1, grazing, grazingBase, 0},
      {"leaning map turns it to the sun", tangentQuad, leaning, 1, grazing, grazingBase, +1},
      {"no tangents, no normal map", plainQuad, leaning, 1, grazing, grazingBase, 0},
      {"smooth surfaces catch a highlight", tangentQuad, {}, 0.2f, frontal, frontalBase, +1},
      {"fully rough ones do not", tangentQuad, {}, 1, frontal, frontalBase, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Material m = matte;
    m.normalMap = c.normalMap;
    m.roughness = c.roughness;
    int got = centre(c.mesh, m, c.sun);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    if (c.change > 0) {
      EXPECT_GT(got, c.against + 15);
    } else {
      EXPECT_NEAR(got, c.against, 2);
    }
  }
  r().releaseMesh(tangentQuad);
  r().releaseMesh(plainQuad);
  r().releaseTexture(straightOut);
  r().releaseTexture(leaning);
}

// The screen passes each do their one thing: occlusion darkens where a box meets the ground,
// the glow spreads round what is brighter than white, the tone curve rolls that off below
// clipping; and none of them shifts the colour of open, ordinary ground.
TEST_F(GpuRenderTest, ScreenPassesDarkenCreasesGlowAndRollOffHighlightsOnly) {
  MeshHandle ground = r().uploadMesh(primitives::plane(40, 40, 1, glm::vec4(0.3f, 0.45f, 0.25f, 1)));
  MeshHandle box = r().uploadMesh(primitives::box({2, 2, 2}, glm::vec4(0.5f, 0.5f, 0.5f, 1)));
  MeshHandle panel = r().uploadMesh(pictureQuad(0.6f));
  ASSERT_TRUE(ground && box && panel);
  CameraView cam = camera({0, 4, 9}, {0, 0.5f, 0});
  Lighting light;
  light.fogStart = 500;
  light.fogEnd = 600;
  auto frame = [&](bool occlusion, bool glow, bool tone, int samples = 0) {
    RenderSettings s{samples, 0, false, 60, 1};
    s.ambientOcclusion = occlusion;
    s.bloom = glow;
    s.toneMapping = tone;
    r().applySettings(s);
    r().beginFrame(kWidth, kHeight, cam, light);
    r().submit(ground, Material{}, glm::mat4(1.0f));
    r().submit(box, Material{}, glm::translate(glm::mat4(1.0f), {-1.5f, 1, 0}));
    Material bright;
    bright.kind = MaterialKind::Unlit;
    bright.tint = glm::vec4(1.3f, 1.3f, 1.3f, 1);  // brighter than white, as the sun's disc is
    r().submit(panel, bright, glm::translate(glm::mat4(1.0f), {2.5f, 1.2f, 0}));
    r().endScene();
    return readScreen(kWidth, kHeight);
  };
  const Image plain = frame(false, false, false);
  keep(plain, "post_none");
  const glm::ivec2 open = project(cam, {0, 0, 3.5f}), crease = project(cam, {-1.5f, 0, 1.08f}),
                   panelCentre = project(cam, {2.5f, 1.2f, 0}), besidePanel = project(cam, {2.5f, 1.2f + 0.75f, 0});
  struct Case {
    const char* name;
    bool occlusion, glow, tone;
    int samples = 0;  // multisampled scenes are read from resolved copies, the others in place
  };
  const Case cases[] = {
      {"post_occlusion", true, false, false},
      {"post_glow", false, true, false},
      {"post_tone", false, false, true},
      {"post_all", true, true, true},
      {"post_all_msaa_4", true, true, true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image f = frame(c.occlusion, c.glow, c.tone, c.samples);
    keep(f, c.name);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(f.pixel(open.x, open.y)[k], plain.pixel(open.x, open.y)[k], 6) << "open ground, channel " << k;
    }
    const int creaseNow = brightness(f.pixel(crease.x, crease.y)), creaseBefore = brightness(plain.pixel(crease.x, crease.y));
    if (c.occlusion) {
      EXPECT_LT(creaseNow, creaseBefore * 0.92f) << "the foot of the box";
    } else {
      EXPECT_NEAR(creaseNow, creaseBefore, 3);
    }
    const int beside = brightness(f.pixel(besidePanel.x, besidePanel.y)),
              besideBefore = brightness(plain.pixel(besidePanel.x, besidePanel.y));
    if (c.glow) {
      EXPECT_GT(beside, besideBefore + 6) << "a glow round the bright panel";
    } else {
      EXPECT_NEAR(beside, besideBefore, 3);
    }
    if (c.tone && !c.glow) {
      EXPECT_LT(brightness(f.pixel(panelCentre.x, panelCentre.y)), 250) << "rolled off below white";
    }
  }
  EXPECT_EQ(brightness(plain.pixel(panelCentre.x, panelCentre.y)), 255) << "clipped without the tone curve";
  r().releaseMesh(ground);
  r().releaseMesh(box);
  r().releaseMesh(panel);
}

// A model part as the model module offers one: a shared mesh, shared pictures, its own pose.
class PosedPart : public Component, public RenderableMesh {
 public:
  std::shared_ptr<const MeshData> mesh;
  std::shared_ptr<const SurfaceMaps> surface;
  std::vector<glm::mat4> pose;

  std::shared_ptr<const MeshData> renderMesh() const override { return mesh; }
  glm::vec4 renderColor() const override { return glm::vec4(1); }
  MaterialKind renderMaterial() const override { return MaterialKind::Lit; }
  const SurfaceMaps* renderSurface() const override { return surface.get(); }
  std::span<const glm::mat4> renderSkin() const override { return pose; }
};

TEST_F(GpuRenderTest, RenderSystemDrawsPosedTexturedPartsAndUploadsEachPictureOnce) {
  test::TestWorld world;
  Viewport viewport{kWidth, kHeight};
  RenderSystem system(world.runtime, r(), viewport, world.quality.get());
  world.runtime.addSubsystem(&system);
  world.quality->setLevel(0);

  SceneObject* eye = world.runtime.createObject("Main Camera");
  eye->setPosition({0, 1.5f, 9});
  eye->lookAt({0, 1.2f, 0});
  eye->add<Camera>()->fieldOfView = 50;
  auto picture = [](uint8_t r, uint8_t g, uint8_t b) {
    return std::make_shared<const ImageData>(ImageData{1, 1, {r, g, b, 255}});
  };
  auto red = std::make_shared<SurfaceMaps>(), blue = std::make_shared<SurfaceMaps>();
  red->baseColor = picture(255, 0, 0);
  blue->baseColor = picture(0, 0, 255);
  auto column = std::make_shared<const MeshData>(twoJointColumn(glm::vec4(1)));
  struct Placed {
    float x;
    const std::shared_ptr<SurfaceMaps>* surface;  // not a copy: the test lets go of blue below
    bool bent;
  };
  const Placed parts[] = {{-3, &red, true}, {0, &red, false}, {3, &blue, false}};
  std::vector<SceneObject*> objects;
  for (const Placed& p : parts) {
    SceneObject* o = world.runtime.createObject("Part");
    o->setPosition({p.x, 0, 0});
    auto* part = o->add<PosedPart>();
    part->mesh = column;
    part->surface = *p.surface;
    if (p.bent) part->pose = bentPalette();  // the others are rigid: no pose at all
    objects.push_back(o);
  }
  world.frames(1);
  Image f = readScreen(kWidth, kHeight);
  keep(f, "render_system_parts");
  EXPECT_EQ(system.uploadedMeshCount(), 1u);
  EXPECT_EQ(system.uploadedImageCount(), 2u) << "two parts share one picture";

  const CameraView view = system.lastCamera()->view(float(kWidth) / kHeight, system.drawDistance());
  auto bluish = [](glm::u8vec4 p) { return p.b > 40 && p.b > 2 * p.r && p.b > 2 * p.g; };
  auto at = [&](const glm::vec3& p) {
    glm::ivec2 q = project(view, p);
    return f.pixel(q.x, q.y);
  };
  EXPECT_FALSE(reddish(at({-3, 2.1f, 0.25f})));
  EXPECT_TRUE(reddish(at({-3 + 1.1f, 1.0f, 0.25f}))) << "the posed part bends";
  EXPECT_TRUE(reddish(at({0, 2.1f, 0.25f})));
  EXPECT_TRUE(bluish(at({3, 2.1f, 0.25f})));

  // The blue picture's last holders go: it leaves the GPU once the runtime has reclaimed the
  // destroyed component, at the end of the frame that sees it gone.
  world.runtime.destroyNow(objects[2]);
  blue.reset();
  world.frames(2);
  EXPECT_EQ(system.uploadedImageCount(), 1u);
  EXPECT_EQ(system.uploadedMeshCount(), 1u);
  world.runtime.removeSubsystem(&system);
}

}  // namespace
}  // namespace wt
