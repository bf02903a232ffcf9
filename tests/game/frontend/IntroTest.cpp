// The first story's intro frames: one frame at a time, skippable from the second visit on.
#include <gtest/gtest.h>

#include "FrontendWorld.h"
#include "game/frontend/StoryManager.h"

namespace wt {
namespace {

std::string frame(int number) { return "IntroCanvas/Frames/Frame" + std::to_string(number); }
// Five frames means four presses of next; the loops and scripts below rely on that.
constexpr int kFrames = 5;

void openIntro(test::FrontendWorld& fw) {
  fw.world.load("Story");
  fw.frames(1);
}

// All the worlds here share one data directory, so the count written by the first visit is what
// the later ones read. It must still be 1 on visits 2 and 3: the intro marks itself as seen and
// does not count visits.
TEST(IntroTest, TheFirstVisitHasNoSkipAndCountsAsSeenAtOnce) {
  test::TempDir data;
  {
    // The inner block destroys this world before another opens the same store.
    test::FrontendWorld fw(data.path());
    fw.boot();
    openIntro(fw);
    EXPECT_FALSE(fw.shown("IntroCanvas/SkipButton"));
    EXPECT_EQ(fw.pref("NumberOfPlay"), 1);
    EXPECT_TRUE(fw.shown(frame(1)));
    // Leaving at once still counts: the program ends here.
  }
  for (int visit = 2; visit <= 3; ++visit) {
    SCOPED_TRACE(visit);
    test::FrontendWorld fw(data.path());  // a restart of the program
    fw.boot();
    openIntro(fw);
    EXPECT_TRUE(fw.shown("IntroCanvas/SkipButton"));
    EXPECT_EQ(fw.pref("NumberOfPlay"), 1);
  }
}

TEST(IntroTest, NextShowsOneFrameAfterTheOtherWithAClick) {
  test::FrontendWorld fw;
  fw.boot();
  openIntro(fw);
  const auto& intro = fw.component<StoryManager>("StoryManager");
  for (int n = 1; n < kFrames; ++n) {
    SCOPED_TRACE(n);
    const size_t sounds = fw.world.sounds.size();
    fw.play("click IntroNextButton");
    // FrameNumber counts from 0 while the object names count from 1: after the first click it is 1
    // and Frame2 is the one shown, hence n + 1 below.
    EXPECT_EQ(intro.FrameNumber, n);
    EXPECT_EQ(fw.buttonSounds(sounds), 1);
    for (int k = 1; k <= kFrames; ++k) EXPECT_EQ(fw.shown(frame(k)), k == n + 1) << "frame " << k;
  }
  // The last frame offers play instead of next.
  EXPECT_FALSE(fw.shown(frame(kFrames) + "/CaptionBar/IntroNextButton"));
  EXPECT_TRUE(fw.shown(frame(kFrames) + "/CaptionBar/IntroPlayButton"));
}

TEST(IntroTest, PlayOnTheLastFrameFadesToLoadingWithoutAnInterstitial) {
  test::FrontendWorld fw;
  fw.boot();
  openIntro(fw);
  fw.play("click IntroNextButton\nframes 1\nclick IntroNextButton\nframes 1\nclick IntroNextButton\nframes 1\nclick IntroNextButton\nframes 1");
  const size_t sounds = fw.world.sounds.size();
  fw.play("click IntroPlayButton");
  // The fade is traced at the click, before the scene changes; the script at the end then waits
  // for the change itself.
  ASSERT_EQ(fw.traced("fade").size(), 1u);
  EXPECT_EQ(fw.traced("fade")[0]["to"], "Loading");
  EXPECT_EQ(fw.buttonSounds(sounds), 1);
  EXPECT_EQ(fw.ads.interstitials(), 0);
  fw.play("until-scene Loading 3");
}

TEST(IntroTest, SkipOpensTheLoadingScreenAtOnceAndAsksForAnInterstitial) {
  test::FrontendWorld fw;
  fw.boot();
  // Set after the boot but before the intro opens, this is the value a first visit leaves behind,
  // so the skip button is there to click.
  fw.world.prefs.setInt("NumberOfPlay", 1);
  openIntro(fw);
  const size_t sounds = fw.world.sounds.size();
  fw.play("click SkipButton\nframes 1");
  // One frame after the click the scene has already changed. Skip differs from play on the last
  // frame in three ways: no fade, no button sound, and one interstitial.
  EXPECT_EQ(fw.scene(), "Loading");
  EXPECT_TRUE(fw.traced("fade").empty());
  EXPECT_EQ(fw.buttonSounds(sounds), 0);
  EXPECT_EQ(fw.ads.interstitials(), 1);
}

}  // namespace
}  // namespace wt
