// Automatic quality adaptation: sampling the frame rate and counting intervals.
#include <gtest/gtest.h>

#include "game/settings/QualityAdaption.h"
#include "support/TestWorld.h"

namespace wt {
namespace {

class QualityAdaptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.runtime.developmentBuild = true;
    world.quality->setLevel(2);
    world.loadText(R"({"objects": [{"name": "Adapt", "components": [{"type": "QualityAdaption"}]}]})");
    // The first frame starts the interval's clock; each interval then ends on a whole frame.
    world.frames(1, 1.f / 30);
  }
  // Runs one 10-second interval at a steady frame rate.
  void intervalAt(float fps) {
    const int frames = static_cast<int>(10.f * fps + 0.5f);
    world.frames(frames, 1.f / fps);
  }
  QualityAdaption* adaption() { return world.component<QualityAdaption>("Adapt"); }
  bool logged(const std::string& text) const {
    return std::find(world.logLines.begin(), world.logLines.end(), text) != world.logLines.end();
  }
  test::TestWorld world;
};

TEST_F(QualityAdaptionTest, FourIntervalsInTheBandEndItUntouched) {
  for (int i = 0; i < 3; ++i) intervalAt(30);
  ASSERT_NE(adaption(), nullptr);
  EXPECT_EQ(adaption()->stability, 3);
  intervalAt(30);
  EXPECT_EQ(adaption(), nullptr);
  EXPECT_EQ(world.quality->active(), 2);
  // The mean in its shortest text form: 1 / (1/30 in single precision) is just under 30.
  EXPECT_TRUE(logged("Current Average Framerate is: 29.999998"));
  EXPECT_TRUE(logged("Framerate is stable now, removing automatic adaptation."));
}

TEST_F(QualityAdaptionTest, SlowFramesStepDownToTheBottomAndKeepCounting) {
  for (int i = 0; i < 5; ++i) intervalAt(20);
  ASSERT_NE(adaption(), nullptr);
  EXPECT_EQ(world.quality->active(), 0);
  EXPECT_EQ(adaption()->stability, -5);
  EXPECT_EQ(adaption()->flickering, 1);
  EXPECT_TRUE(logged("Reducing Quality Level, now Medium"));
  EXPECT_TRUE(logged("Reducing Quality Level, now Low"));
}

TEST_F(QualityAdaptionTest, DownUpDownIsFlickeringAndEndsOneBelow) {
  intervalAt(20);
  EXPECT_EQ(world.quality->active(), 1);
  intervalAt(45);
  EXPECT_EQ(world.quality->active(), 2);
  EXPECT_TRUE(logged("Increasing Quality Level, now High"));
  intervalAt(20);
  EXPECT_EQ(world.quality->active(), 1);
  EXPECT_TRUE(logged("Flickering detected, staying at Medium to stabilise."));
  EXPECT_EQ(adaption(), nullptr);
}

TEST_F(QualityAdaptionTest, BandBoundsCountAsInTheBand) {
  // The first interval also holds the set-up's 1/30 s frame; the later ones hold only their own.
  intervalAt(30);
  for (const auto& [fps, mean] : {std::pair{25.f, "25"}, std::pair{40.f, "40"}}) {
    auto* a = adaption();
    ASSERT_NE(a, nullptr);
    const int before = a->stability;
    world.logLines.clear();
    intervalAt(fps);
    // A mean of exactly the bound: the running mean of equal samples is the sample.
    EXPECT_TRUE(logged(std::string("Current Average Framerate is: ") + mean)) << ::testing::PrintToString(world.logLines);
    EXPECT_EQ(adaption()->stability, before + 1) << fps;
  }
  EXPECT_EQ(world.quality->active(), 2);
}

TEST_F(QualityAdaptionTest, StepsDoNotApplyCostlySettings) {
  const int msaa = world.quality->antiAliasingInForce();
  intervalAt(20);
  EXPECT_EQ(world.quality->active(), 1);
  EXPECT_EQ(world.quality->antiAliasingInForce(), msaa);
}

TEST_F(QualityAdaptionTest, PauseHoldsTheIntervalAndItsNotANumberMeanCountsAsInTheBand) {
  world.frames(300, 1.f / 30);  // the first interval ends
  ASSERT_EQ(adaption()->stability, 1);
  world.frames(100, 1.f / 30);
  world.runtime.time().timeScale = 0.f;
  world.frames(600, 1.f / 30);  // paused: no game time passes
  EXPECT_EQ(adaption()->stability, 1);
  EXPECT_TRUE(std::isnan(adaption()->currentAverageFps));
  world.runtime.time().timeScale = 1.f;
  world.frames(200, 1.f / 30);
  EXPECT_EQ(adaption()->stability, 2);
  EXPECT_TRUE(logged("Current Average Framerate is: NaN"));
}

TEST_F(QualityAdaptionTest, ReleaseBuildsLogNothing) {
  world.runtime.developmentBuild = false;
  world.logLines.clear();
  intervalAt(20);
  EXPECT_TRUE(world.logLines.empty());
}

}  // namespace
}  // namespace wt
