// Layout: the 1280x720 reference layout scaled to the window by height, width or fit, with
// anchors pinning elements to corners and edges or stretching them.
#include <gtest/gtest.h>

#include "engine/ui/UiRect.h"
#include "UiTestWorld.h"

namespace wt {
namespace {

// Lays out one HUD at several window sizes and compares four elements with rectangles worked out
// by hand. Each parameter supplies a window, a match mode for the %MATCH% slot and the expected
// results. Corner tests a pinned corner, TopBar a stretch across the width, BarFill a stretch
// inside a parent that is itself stretched, and Icon the object's own scale.
const char* const kHud = R"({"objects": [
  {"name": "HUD", "components": [{"type": "Canvas", "match": "%MATCH%"}], "children": [
    {"name": "Corner", "components": [{"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                       "position": [-20, -10], "size": [200, 100]}]},
    {"name": "TopBar", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                       "position": [0, 10], "size": [-40, 30]}], "children": [
      {"name": "BarFill", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "size": [0, 0]}]}
    ]},
    {"name": "Icon", "scale": [0.5, 0.5, 1], "components": [{"type": "UiRect", "size": [300, 60]}]}
  ]}]})";

// Rectangles are in window pixels: left, top, width, height, with y growing downward.
struct LayoutCase {
  const char* name;
  const char* match;
  int width, height;
  Rect corner, topBar, barFill, icon;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase; failures then print the case name.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

void expectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.width, want.width, 0.01f) << what;
  EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, AnchorsPinAndStretchAtEveryWindowSize) {
  const LayoutCase& c = GetParam();
  test::UiTestWorld ui(c.width, c.height);
  std::string scene = kHud;
  // The 7 is the length of "%MATCH%". If the placeholder is renamed, find returns npos and replace
  // throws.
  scene.replace(scene.find("%MATCH%"), 7, c.match);
  ui.world.loadText(scene);
  ui.world.frames(1);
  auto rectOf = [&](const char* name) { return ui.world.component<UiRect>(name)->rect(); };
  expectRect(rectOf("Corner"), c.corner, "Corner");
  expectRect(rectOf("TopBar"), c.topBar, "TopBar");
  expectRect(rectOf("BarFill"), c.barFill, "BarFill");
  expectRect(rectOf("Icon"), c.icon, "Icon");
}

// Scale 1 at the reference size, 1.5 at 1920x1080; a portrait phone matched by height keeps
// the reference height (1280/720) and loses the sides, matched to fit it shows everything.
constexpr float kTall = 1280.f / 720.f;
// On a stretched axis the size is added to the anchor span, so TopBar at the reference size is
// 1280 - 40 = 1240 wide. PortraitFit scales by 720 / 1280 = 0.5625, which puts Corner's left edge
// at 720 - 220 * 0.5625 = 596.25. Anchors follow the real window edges, so PortraitByHeight
// subtracts from 720, not 1280. The names become test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    WindowSizes, LayoutTest,
    ::testing::Values(
        LayoutCase{"Reference", "height", 1280, 720, {1060, 610, 200, 100}, {20, 10, 1240, 30}, {20, 10, 620, 30},
                   {565, 345, 150, 30}},
        LayoutCase{"FullHd", "height", 1920, 1080, {1590, 915, 300, 150}, {30, 15, 1860, 45}, {30, 15, 930, 45},
                   {847.5f, 517.5f, 225, 45}},
        LayoutCase{"PortraitByHeight", "height", 720, 1280,
                   {720 - 220 * kTall, 1280 - 110 * kTall, 200 * kTall, 100 * kTall},
                   {20 * kTall, 10 * kTall, 720 - 40 * kTall, 30 * kTall},
                   {20 * kTall, 10 * kTall, 360 - 20 * kTall, 30 * kTall},
                   {360 - 75 * kTall, 640 - 15 * kTall, 150 * kTall, 30 * kTall}},
        LayoutCase{"PortraitFit", "fit", 720, 1280, {596.25f, 1218.125f, 112.5f, 56.25f}, {11.25f, 5.625f, 697.5f, 16.875f},
                   {11.25f, 5.625f, 348.75f, 16.875f}, {317.8125f, 631.5625f, 84.375f, 16.875f}},
        LayoutCase{"FullHdByWidth", "width", 1920, 1080, {1590, 915, 300, 150}, {30, 15, 1860, 45}, {30, 15, 930, 45},
                   {847.5f, 517.5f, 225, 45}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace wt
