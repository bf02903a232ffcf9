// The fade transition: covers the screen at its speed, loads the scene once when fully
// covered, fades back in, ignores requests while it runs and keeps going with time stopped.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/FadeTransition.h"
#include "UiTestWorld.h"

namespace wt {
namespace {

const char* const kTarget = R"({"objects": [
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Go", "components": [{"type": "UiRect", "size": [200, 80]}, {"type": "Image"}, {"type": "Button"}]}]}]})";

class FadeTransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui.world.temp.write("content/scenes/Target.json", kTarget);
    ui.world.temp.write("content/scenes/Start.json", R"({"objects": [{"name": "StartScreen"}]})");
    ui.world.load("Start");
    ui.world.scenes->onLoaded = [this](const std::string& name, int) {
      loads.push_back(name);
      coverageAtLoad = FadeTransition::obtain(ui.world.runtime).coverage();
    };
    ui.world.frames(1);
  }
  int framesUntil(const std::function<bool()>& done, int limit = 600) {
    for (int i = 1; i <= limit; ++i) {
      ui.world.frames(1);
      if (done()) return i;
    }
    return -1;
  }
  test::UiTestWorld ui;
  std::vector<std::string> loads;
  float coverageAtLoad = -1.f;
};

TEST_F(FadeTransitionTest, LoadsTheSceneOnceWhenFullyCoveredThenFadesBackIn) {
  fadeToScene(ui.world.runtime, "Target", {0, 0, 0, 1}, 1.f);
  FadeTransition& fade = FadeTransition::obtain(ui.world.runtime);
  float last = -1.f;
  bool rising = true;
  const int covered = framesUntil([&] {
    rising = rising && fade.coverage() >= last;
    last = fade.coverage();
    return !loads.empty();
  });
  EXPECT_TRUE(rising);
  // One second at speed 1 (the first frame after the request is the fade object's first).
  EXPECT_GE(covered, 60);
  EXPECT_LE(covered, 62);
  EXPECT_EQ(loads, std::vector<std::string>{"Target"});
  EXPECT_FLOAT_EQ(coverageAtLoad, 1.f);

  // Fading back in the new scene takes presses already; then the overlay is gone.
  ui.world.frames(2);
  EXPECT_EQ(fade.phase(), FadeTransition::Phase::Revealing);
  EXPECT_EQ(ui.ui.clickRefusal(*ui.world.component<Button>("Go")), nullptr);
  const int revealed = framesUntil([&] { return !fade.running(); });
  EXPECT_GE(revealed, 55);
  EXPECT_LE(revealed, 60);
  EXPECT_EQ(fade.coverage(), 0.f);
  EXPECT_FALSE(ui.world.runtime.find("FadeOverlay"));
  EXPECT_EQ(loads.size(), 1u);

  const auto traced = ui.traced("fade");
  ASSERT_EQ(traced.size(), 1u);
  EXPECT_EQ(traced[0]["to"], "Target");
}

TEST_F(FadeTransitionTest, RequestsDuringATransitionChangeNothingAndAreLoggedOnce) {
  fadeToScene(ui.world.runtime, "Target", {0, 0, 0, 1}, 1.f);
  ui.world.frames(30);
  ASSERT_TRUE(loads.empty());
  // A failure that repeats every frame, as an outcome check does until the scene changes.
  const int frames = framesUntil([&] {
    if (!loads.empty()) return true;
    fadeToScene(ui.world.runtime, "Start", {1, 0, 0, 1}, 4.f);
    return false;
  });
  ASSERT_GT(frames, 0);
  EXPECT_EQ(loads, std::vector<std::string>{"Target"});
  const auto ignoredLines = std::count(ui.world.logLines.begin(), ui.world.logLines.end(),
                                       "fade to \"Start\" ignored: a transition to \"Target\" is running");
  EXPECT_EQ(ignoredLines, 1);
  EXPECT_EQ(ui.traced("fade").size(), 1u);

  // Once it is over, the next request starts a transition of its own.
  ASSERT_GT(framesUntil([&] { return !FadeTransition::obtain(ui.world.runtime).running(); }), 0);
  fadeToScene(ui.world.runtime, "Start", {0, 0, 0, 1}, 2.f);
  EXPECT_GT(framesUntil([&] { return loads.size() == 2; }), 0);
  EXPECT_EQ(loads.back(), "Start");
}

TEST_F(FadeTransitionTest, ARequestWhileTheNewSceneFadesInCoversAgainFromTheCurrentShade) {
  fadeToScene(ui.world.runtime, "Target", {0, 0, 0, 1}, 1.f);
  FadeTransition& fade = FadeTransition::obtain(ui.world.runtime);
  ASSERT_GT(framesUntil([&] { return !loads.empty(); }), 0);
  ui.world.frames(31);  // half way back in
  const float shade = fade.coverage();
  ASSERT_GT(shade, 0.3f);
  ASSERT_LT(shade, 0.7f);
  EXPECT_TRUE(fade.request("Start", {0, 0, 0, 1}, 1.f));
  ui.world.frames(1);
  EXPECT_GE(fade.coverage(), shade);  // no jump back to clear
  const int frames = framesUntil([&] { return loads.size() == 2; });
  EXPECT_GT(frames, 0);
  EXPECT_LT(frames, 40);  // only the remaining half of the way to dark
  EXPECT_EQ(loads.back(), "Start");
}

TEST_F(FadeTransitionTest, CompletesWithTimeStoppedAndSurvivesTheLoad) {
  ui.world.runtime.time().timeScale = 0.f;
  fadeToScene(ui.world.runtime, "Target", {0, 0, 0, 1}, 2.f);
  SceneObject* overlayRoot = ui.world.runtime.find(FadeTransition::kObjectName);
  ASSERT_TRUE(overlayRoot);
  const int frames = framesUntil([&] { return !FadeTransition::obtain(ui.world.runtime).running(); });
  EXPECT_GE(frames, 60);
  EXPECT_LE(frames, 64);  // half a second each way
  EXPECT_EQ(loads, std::vector<std::string>{"Target"});
  EXPECT_EQ(ui.world.runtime.find(FadeTransition::kObjectName), overlayRoot);
}

TEST_F(FadeTransitionTest, TheOverlayStopsPressesWhileItCovers) {
  ui.world.loadText(kTarget);
  ui.world.frames(1);
  Button* go = ui.world.component<Button>("Go");
  fadeToScene(ui.world.runtime, "Target", {0, 0, 0, 1}, 1.f);
  ui.world.frames(10);
  ui.ui.layout();
  EXPECT_STREQ(ui.ui.clickRefusal(*go), "covered");
}

}  // namespace
}  // namespace wt
