// The HUD as a player sees it during a timed story, rendered offscreen: the counters, the
// countdown, the energy bar, the joystick and the action button where the layout puts them.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <fstream>
#include <future>
#include <optional>
#include <sstream>

#include <glm/glm.hpp>

#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/GpuRequirement.h"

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
  if (r.exitCode == 4 && r.err.find("no OpenGL ES 3") != std::string::npos) WT_SKIP_WITHOUT_GPU(r.err);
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
  // The joystick's thumb and the buttons bottom right, above the band kept for a banner.
  const glm::ivec3 thumb = pic.at(168, 460);
  EXPECT_TRUE(thumb.r > 170 && thumb.g > 170 && thumb.b > 150) << "the joystick's thumb";
  EXPECT_TRUE(dark(pic.at(1150, 430))) << "the hit button";
  EXPECT_TRUE(pic.anyWhite(1100, 550, 1200, 580)) << "its key";
  EXPECT_TRUE(pic.anyWhite(995, 40, 1025, 70)) << "the pause sign";
}

// The rectangles a dump gives for the HUD's own elements (the direct children of UI/HUD) that
// show, and for the house-ad banner when it shows; "control" for those a player presses.
struct Laid {
  std::string name;
  float x, y, w, h;
  bool control;
};
bool overlap(const Laid& a, const Laid& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(HudPictureTest, TheHudHoldsAtEveryWindowShape) {
  // 4:3, the shape that was too narrow, and ultra-wide; rendered for real, the banner on.
  const std::vector<glm::ivec2> shapes = {{800, 600}, {1000, 700}, {2560, 1080}};
  test::TempDir dir;
  std::vector<std::future<test::ProgramRun>> runs;
  for (const glm::ivec2 s : shapes) {
    const std::string tag = std::to_string(s.x) + "x" + std::to_string(s.y);
    const std::string png = (dir / (tag + ".png")).string(), dump = (dir / (tag + ".json")).string();
    dir.write(tag + ".txt", "wait 5.3\nclick TutorialNextButton\nwait 7.2\nclick ChangeToolButton\nwait 1.5\nscreenshot " +
                                png + "\ndump " + dump + "\n");
    const std::vector<std::string> args = {"--offscreen", "--story", "6", "--dt", "0.05", "--width", std::to_string(s.x),
                                           "--height", std::to_string(s.y), "--data-dir", (dir / ("data" + tag)).string(),
                                           "--script", (dir / (tag + ".txt")).string()};
    runs.push_back(std::async(std::launch::async, [args] { return test::runProgram(args, 300); }));
  }
  for (size_t k = 0; k < shapes.size(); ++k) {
    const glm::ivec2 s = shapes[k];
    const std::string tag = std::to_string(s.x) + "x" + std::to_string(s.y);
    const test::ProgramRun r = runs[k].get();
    if (r.exitCode == 4 && r.err.find("no OpenGL ES 3") != std::string::npos) WT_SKIP_WITHOUT_GPU(r.err);
    ASSERT_EQ(r.exitCode, 0) << tag << ": " << r.err;
    const Picture pic = readPng(dir / (tag + ".png"));
    EXPECT_EQ(pic.width, s.x);
    EXPECT_EQ(pic.height, s.y);
    if (const char* keep = std::getenv("WT_RENDER_SHOTS")) {
      std::filesystem::copy_file(dir / (tag + ".png"), std::filesystem::path(keep) / ("hud-" + tag + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    std::ifstream in(dir / (tag + ".json"));
    const nlohmann::json doc = nlohmann::json::parse(in);
    std::vector<Laid> hud;
    std::optional<Laid> banner;
    for (const auto& o : doc["objects"]) {
      const std::string path = o["path"];
      const bool hudElement = path.rfind("UI/HUD/", 0) == 0 && path.find('/', 7) == std::string::npos;
      if ((!hudElement && path != "HouseAds/AdBanner") || !o["activeInHierarchy"].get<bool>()) continue;
      Laid l{o["name"], 0, 0, 0, 0, false};
      for (const auto& c : o["components"]) {
        if (c["type"] == "UiRect") l.x = c["rect"][0], l.y = c["rect"][1], l.w = c["rect"][2], l.h = c["rect"][3];
        if (c["type"] == "Button" || c["type"] == "VirtualJoystick") l.control = true;
      }
      if (hudElement) hud.push_back(l);
      else banner = l;
    }
    ASSERT_TRUE(banner) << tag << ": the banner shows in a level opened straight away";
    ASSERT_GE(hud.size(), 8u) << tag;
    for (size_t i = 0; i < hud.size(); ++i) {
      const Laid& a = hud[i];
      EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= s.x + 0.01f && a.y + a.h <= s.y + 0.01f) << tag << ": " << a.name;
      if (a.control) EXPECT_FALSE(overlap(a, *banner)) << tag << ": the banner covers " << a.name;
      for (size_t j = i + 1; j < hud.size(); ++j) EXPECT_FALSE(overlap(a, hud[j])) << tag << ": " << a.name << " and " << hud[j].name;
    }
  }
}

}  // namespace
}  // namespace wt
