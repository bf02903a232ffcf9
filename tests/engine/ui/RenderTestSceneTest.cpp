// The UI of the render test scene as the offscreen program draws it: texts where their
// layout puts them, the bar filled to its amount, and the script's `click` reaching a button.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/UiResources.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/GpuRequirement.h"

namespace wt {
namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  glm::ivec3 at(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

Picture readPng(const std::string& path) {
  Picture pic;
  int channels = 0;
  if (unsigned char* data = stbi_load(path.c_str(), &pic.width, &pic.height, &channels, 3)) {
    pic.rgb.assign(data, data + static_cast<size_t>(pic.width) * pic.height * 3);
    stbi_image_free(data);
  }
  return pic;
}

struct Box {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;  // inclusive
  bool empty() const { return x1 < x0; }
};

// The white text pixels inside a rectangle of the picture.
Box whitePixels(const Picture& pic, int x, int y, int w, int h) {
  Box b;
  for (int py = y; py < y + h; ++py) {
    for (int px = x; px < x + w; ++px) {
      const glm::ivec3 c = pic.at(px, py);
      if (c.r > 200 && c.g > 200 && c.b > 200) {
        b.x0 = std::min(b.x0, px), b.y0 = std::min(b.y0, py);
        b.x1 = std::max(b.x1, px), b.y1 = std::max(b.y1, py);
      }
    }
  }
  return b;
}

// Where the glyphs of a text laid out in a box at (x, y) land, in window pixels.
Box layoutBox(const char* text, int pixelSize, float x, float y, float w, float h, TextAlign align) {
  auto font = Font::loadFile(UiResources::kBoldFont);
  Box b;
  if (!font) return b;
  TextLayoutOptions options;
  options.boxWidth = w;
  options.boxHeight = h;
  options.align = align;
  options.verticalAlign = TextVerticalAlign::Middle;
  TextLayout layout;
  layoutText(*font, pixelSize, text, options, layout);
  for (const PlacedGlyph& g : layout.glyphs) {
    b.x0 = std::min(b.x0, static_cast<int>(std::round(x + g.x)));
    b.y0 = std::min(b.y0, static_cast<int>(std::round(y + g.y)));
    b.x1 = std::max(b.x1, static_cast<int>(std::round(x + g.x + g.width)) - 1);
    b.y1 = std::max(b.y1, static_cast<int>(std::round(y + g.y + g.height)) - 1);
  }
  return b;
}

void expectNear(const Box& drawn, const Box& laidOut, const char* what) {
  ASSERT_FALSE(drawn.empty()) << what << ": no text pixels";
  ASSERT_FALSE(laidOut.empty()) << what << ": no layout";
  // Antialiased glyph edges may stay below the white threshold by a pixel or two.
  EXPECT_NEAR(drawn.x0, laidOut.x0, 2) << what;
  EXPECT_NEAR(drawn.y0, laidOut.y0, 2) << what;
  EXPECT_NEAR(drawn.x1, laidOut.x1, 2) << what;
  EXPECT_NEAR(drawn.y1, laidOut.y1, 2) << what;
}

TEST(RenderTestSceneTest, TextsBarAndButtonAreWhereTheLayoutPutsThem) {
  test::TempDir dir;
  const std::string png = (dir / "ui.png").string();
  const std::string trace = (dir / "trace.jsonl").string();
  const std::string script =
      dir.write("ui.txt", "until-scene RenderTest 20\nframes 2\nscreenshot " + png + "\nclick HitButton\n").string();
  unsetenv("SDL_VIDEODRIVER");
  auto r = test::runProgram({"--offscreen", "--data-dir", (dir / "data").string(), "--scene", "RenderTest", "--width",
                             "1280", "--height", "720", "--script", script, "--trace", trace},
                            120);
  if (r.exitCode == 4 && r.err.find("no OpenGL ES 3") != std::string::npos) WT_SKIP_WITHOUT_GPU(r.err);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Picture pic = readPng(png);
  ASSERT_EQ(pic.width, 1280);
  ASSERT_EQ(pic.height, 720);

  // The title: bold 36 px, left and middle in its panel's box inset by 12 and 4 pixels.
  expectNear(whitePixels(pic, 16, 16, 320, 64), layoutBox("Wild Trails", 36, 28, 20, 296, 56, TextAlign::Left),
             "title");
  // The button's label, centred in the button at the bottom-right corner.
  expectNear(whitePixels(pic, 1060, 608, 180, 72), layoutBox("HIT", 34, 1060, 608, 180, 72, TextAlign::Center),
             "button label");

  // The bar's fill covers 65% of its inner width (1008..1260), on a dark background.
  auto green = [](glm::ivec3 c) { return c.g > 150 && c.g > c.r + 60 && c.g > c.b + 60; };
  EXPECT_TRUE(green(pic.at(1008 + 252 * 60 / 100, 30)));
  EXPECT_FALSE(green(pic.at(1008 + 252 * 70 / 100, 30)));

  // The script's click reached the button through the same path as a tap.
  bool clicked = false;
  for (const auto& e : test::traceEvents(test::readTrace(trace), "click")) clicked = clicked || e["object"] == "HitButton";
  EXPECT_TRUE(clicked);
}

}  // namespace
}  // namespace wt
