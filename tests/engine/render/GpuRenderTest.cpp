// Renders small scenes on a real GLES 3 context (SDL's offscreen driver, so no display is
// needed) and checks the pixels. Set WT_RENDER_SHOTS=<dir> to keep the frames as PNGs.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Canvas2D.h"
#include "engine/render/Font.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "support/GlTestContext.h"
#include "support/GpuRequirement.h"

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

  EXPECT_LE(r().stats().drawCalls, 1 + 4 + 2) << "sky, one draw per mesh, shadow casters";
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
      {"msaa_4", {4, 0, false, 40, 1}, true},
      {"msaa_8", {8, 0, false, 40, 1}, true},
      {"scale_half", {0, 0, false, 40, 0.5f}, true},
      {"msaa_4_scale_075", {4, 0, false, 40, 0.75f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image f = frame(c.settings);
    keep(f, c.name);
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
  EXPECT_GE(r().effectiveMsaaSamples(), 0);

  r().applySettings({8, 0, false, 40, 1});
  EXPECT_LE(r().effectiveMsaaSamples(), 8);
  EXPECT_GE(r().effectiveScale(), 1.0f) << "samples the driver lacks become extra pixels";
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

}  // namespace
}  // namespace wt
