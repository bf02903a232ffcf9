// The HUD as a player sees it during a timed story, rendered offscreen: the counters, the
// countdown, the energy bar, the joystick and the action button where the layout puts them.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <fstream>
#include <sstream>

#include <glm/glm.hpp>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace wt {
namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // A pixel by its place in the 1280 x 720 layout.
  glm::ivec3 at(float x, float y) const {
    const int px = std::min(int(x / 1280.f * width), width - 1), py = std::min(int(y / 720.f * height), height - 1);
    const unsigned char* p = &rgb[(size_t(py) * width + px) * 3];
    return {p[0], p[1], p[2]};
  }
  // Whether any pixel of the layout's rectangle is nearly white (text, icons).
  bool anyWhite(float x0, float y0, float x1, float y1) const {
    for (float y = y0; y < y1; y += 1.f) {
      for (float x = x0; x < x1; x += 1.f) {
        const glm::ivec3 c = at(x, y);
        if (c.r > 220 && c.g > 220 && c.b > 220) return true;
      }
    }
    return false;
  }
};

Picture readPng(const std::filesystem::path& path) {
  Picture pic;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &pic.width, &pic.height, &channels, 3);
  if (data) {
    pic.rgb.assign(data, data + size_t(pic.width) * pic.height * 3);
    stbi_image_free(data);
  }
  return pic;
}

bool dark(glm::ivec3 c) { return c.r < 90 && c.g < 90 && c.b < 100; }
bool blue(glm::ivec3 c) { return c.b > 200 && c.b > c.r + 80; }

TEST(HudPictureTest, ATimedStoryShowsItsHudInPlace) {
  test::TempDir dir;
  const std::string png = (dir / "hud.png").string();
  // Story 6: two short tutorial texts, then a countdown and a hunt.
  const std::string script =
      "wait 5.3\nclick TutorialNextButton\nwait 5\nwait 2.2\nclick ChangeToolButton\nwait 1.5\nscreenshot " + png + "\n";
  dir.write("shot.txt", script);
  auto r = test::runProgram({"--offscreen", "--no-ads", "--story", "6", "--dt", "0.05", "--data-dir",
                             (dir / "data").string(), "--script", (dir / "shot.txt").string()},
                            300);
  if (r.exitCode == 4 && r.err.find("no OpenGL ES 3") != std::string::npos) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Picture pic = readPng(png);
  ASSERT_EQ(pic.width, 1280);
  ASSERT_EQ(pic.height, 720);

  // Panels behind the counters and the countdown, their figures in white on them.
  EXPECT_TRUE(dark(pic.at(20, 20)));
  EXPECT_TRUE(pic.anyWhite(76, 30, 124, 60)) << "the deer counter";
  EXPECT_TRUE(dark(pic.at(530, 24)));
  EXPECT_TRUE(pic.anyWhite(590, 30, 740, 66)) << "the countdown";
  EXPECT_TRUE(pic.anyWhite(30, 140, 300, 216)) << "the hunting mission";
  EXPECT_TRUE(blue(pic.at(660, 110))) << "the full energy bar";
  // The joystick's thumb and the buttons bottom right.
  const glm::ivec3 thumb = pic.at(168, 560);
  EXPECT_TRUE(thumb.r > 170 && thumb.g > 170 && thumb.b > 150) << "the joystick's thumb";
  EXPECT_TRUE(dark(pic.at(1150, 530))) << "the hit button";
  EXPECT_TRUE(pic.anyWhite(1100, 650, 1200, 680)) << "its key";
  EXPECT_TRUE(pic.anyWhite(995, 40, 1025, 70)) << "the pause sign";
}

}  // namespace
}  // namespace wt
