// The level's HUD laid out at the window shapes players use, from 800x600 up: no two HUD
// elements overlap, all of them stay on screen, the house-ad banner never lies over a control,
// and the pop-ups that can open together stack so that each stays readable and closable.
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "engine/ads/DesktopAds.h"
#include "engine/core/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/VirtualJoystick.h"
#include "game/level/GameUIControl.h"

namespace wt::test {
namespace {

struct WindowShape {
  int width, height;
};
// 4:3, a little wider, 16:10, 16:9 small and large, 21:9 and 32:9.
constexpr WindowShape kShapes[] = {{800, 600},   {1000, 700},  {1024, 768}, {1280, 800},
                                   {1280, 720},  {1920, 1080}, {2560, 1080}, {3840, 1080}};

bool overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
bool inside(const Rect& r, const WindowShape& w) {
  return r.x >= 0 && r.y >= 0 && r.x + r.width <= w.width + 0.01f && r.y + r.height <= w.height + 0.01f;
}
std::string describe(const Rect& r) {
  return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " + std::to_string(int(r.width)) +
         " x " + std::to_string(int(r.height)) + ")";
}

class HudLayoutTest : public LevelFixture {
 protected:
  void SetUp() override { world.runtime.provide<Viewport>(&viewport); }
  void TearDown() override { world.runtime.provide<Viewport>(nullptr); }

  void layOut(const WindowShape& w) {
    viewport = {w.width, w.height};
    ui->layout();
  }
  const Rect& rectOf(const std::string& path) { return object(path).get<UiRect>()->rect(); }
  // The HUD's own elements that show now (its direct children).
  std::vector<SceneObject*> shownHud() {
    std::vector<SceneObject*> out;
    for (SceneObject* child : object("UI/HUD").children()) {
      if (child->activeInHierarchy() && child->get<UiRect>()) out.push_back(child);
    }
    return out;
  }
  static bool control(const SceneObject& o) { return o.get<Button>() || o.get<VirtualJoystick>(); }

  Viewport viewport{1280, 720};
};

TEST_F(HudLayoutTest, EveryStorysHudHoldsAtEveryWindowShapeAndNoBannerCoversAControl) {
  // The banner shows from the start when the level opens straight away (no menu hid it).
  DesktopAds houseAds(world.runtime, {.fill = true, .minLoadSeconds = 0.f, .maxLoadSeconds = 0.f});
  world.runtime.addSubsystem(&houseAds);
  houseAds.init("house");
  houseAds.loadBanner(BannerSize::Standard, BannerEdge::Bottom);
  for (int story = 0; story < 10; ++story) {
    startLevel(story);
    frames(2);
    ASSERT_TRUE(houseAds.bannerShowing());
    const std::vector<SceneObject*> hud = shownHud();
    ASSERT_GE(hud.size(), 7u) << "story " << story + 1;  // counters, energy, map, two buttons, stick, tool
    for (const WindowShape& w : kShapes) {
      layOut(w);
      const std::string where = "story " + std::to_string(story + 1) + " at " + std::to_string(w.width) + "x" +
                                std::to_string(w.height) + ": ";
      const Rect& banner = rectOf("HouseAds/AdBanner");
      for (size_t i = 0; i < hud.size(); ++i) {
        const Rect& a = hud[i]->get<UiRect>()->rect();
        EXPECT_TRUE(inside(a, w)) << where << hud[i]->name() << " " << describe(a) << " leaves the window";
        if (control(*hud[i])) {
          EXPECT_FALSE(overlap(a, banner)) << where << "the banner " << describe(banner) << " covers "
                                           << hud[i]->name() << " " << describe(a);
        }
        for (size_t j = i + 1; j < hud.size(); ++j) {
          const Rect& b = hud[j]->get<UiRect>()->rect();
          EXPECT_FALSE(overlap(a, b)) << where << hud[i]->name() << " " << describe(a) << " overlaps "
                                      << hud[j]->name() << " " << describe(b);
        }
      }
    }
  }
  world.runtime.removeSubsystem(&houseAds);
}

TEST_F(HudLayoutTest, PopUpsThatOpenTogetherStayReadableAndClosable) {
  startLevel(9);
  // Later siblings on one canvas draw on top.
  auto drawnAbove = [&](const std::string& upper, const std::string& lower) {
    const auto& order = object("UI").children();
    const auto at = [&](const std::string& name) {
      return std::find(order.begin(), order.end(), &object("UI/" + name)) - order.begin();
    };
    return at(upper) > at(lower);
  };
  EXPECT_TRUE(drawnAbove("StoryCompletePanel", "InGamePopup")) << "the last story's end is not hidden by a message";

  // The store's "not enough medicine" message leaves the store's close button free.
  ASSERT_TRUE(click("StoreButton"));
  ASSERT_TRUE(click("StoreItem6Button"));
  ASSERT_TRUE(shown("UI/InGamePopup"));
  for (const WindowShape& w : kShapes) {
    layOut(w);
    EXPECT_EQ(ui->clickRefusal(*object("UI/StoreContainer/StoreCloseButton").get<Button>()), nullptr)
        << w.width << "x" << w.height;
    EXPECT_TRUE(inside(rectOf("UI/InGamePopup"), w)) << w.width << "x" << w.height;
  }
  ASSERT_TRUE(click("StoreCloseButton"));
  EXPECT_FALSE(shown("UI/StoreContainer"));
}

}  // namespace
}  // namespace wt::test
