// The countdown of a timed story: a fixed step a frame, failure on the frame it reaches zero,
// the fade to the failed screen a second later, and both held while the game is paused.
#include "LevelFixture.h"
#include "engine/ui/Text.h"
#include "game/level/GameUIControl.h"
#include "game/level/LevelManager.h"

namespace wt::test {
namespace {

constexpr int kStory4 = 3;  // 120 on a fresh store, no counters

class CountdownTest : public LevelFixture {};

TEST_F(CountdownTest, FailsOnTheFrameItReachesZeroAndFadesASecondLater) {
  // From 120 in single precision the step of -0.015 first reaches zero or below on frame 8,001.
  float expected = 120.f;
  int steps = 0;
  while (expected > 0.f) {
    expected = expected + 1.f * -0.015f;
    ++steps;
  }
  ASSERT_EQ(steps, 8001);

  startLevel(kStory4);
  ASSERT_EQ(level().TimeFloat, 120.f);
  const int failedAfter = framesUntil([&] { return !hud().isAlive; });
  EXPECT_EQ(failedAfter, 8001);
  EXPECT_EQ(level().TimeFloat, 0.f);
  EXPECT_TRUE(level().Timer);
  EXPECT_EQ(object("UI/HUD/TimeContainer/timerText").get<Text>()->text, "0 sec");
  EXPECT_EQ(fadeTarget(), "");

  // The failure repeats every frame; the first of its fades starts one second after the first.
  EXPECT_EQ(framesUntil([&] { return !fadeTarget().empty(); }), 60);
  EXPECT_EQ(fadeTarget(), "Failed");
  EXPECT_EQ(level().TimeFloat, 0.f);
  framesUntil([&] { return world.runtime.activeSceneName == "Failed"; }, 600);
  EXPECT_EQ(world.runtime.activeSceneName, "Failed");
}

TEST_F(CountdownTest, PausingHoldsTheCountdownAndTheFailureWait) {
  world.prefs.setFloat("Story4Time", 0.3f);  // 20 frames
  startLevel(kStory4);
  frames(10);
  ASSERT_TRUE(click("PauseButton"));
  const float held = level().TimeFloat;
  frames(600);
  EXPECT_EQ(level().TimeFloat, held);
  EXPECT_TRUE(hud().isAlive);
  ASSERT_TRUE(click("ResumeButton"));

  framesUntil([&] { return !hud().isAlive; }, 100);
  ASSERT_FALSE(hud().isAlive);
  frames(30);
  ASSERT_TRUE(click("PauseButton"));
  frames(600);
  EXPECT_EQ(fadeTarget(), "");
  ASSERT_TRUE(click("ResumeButton"));
  // 31 of the 60 frames ran before the pause took hold (30 and the press's); the resume's own
  // frame is one more.
  EXPECT_EQ(framesUntil([&] { return !fadeTarget().empty(); }), 28);
  EXPECT_EQ(fadeTarget(), "Failed");
}

}  // namespace
}  // namespace wt::test
