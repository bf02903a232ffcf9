// The whole front end as a player goes through it, driven by script commands: splash, menu,
// story selection, the first story's intro, loading, the level, the complete screen and on
// to the next story, with the progress store checked at every step. After each fade the
// script waits for the picture to clear, as a player does before tapping.
#include <gtest/gtest.h>

#include "FrontendWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frontend/ScreenFlow.h"
#include "game/services/PopUpManager.h"

namespace wt {
namespace {

double sceneTime(const test::FrontendWorld& fw, const std::string& name) {
  double t = -1;
  for (const auto& e : fw.traced("scene")) {
    if (e["name"] == name) t = e["t"].get<double>();
  }
  return t;
}

TEST(FlowTest, FromTheSplashThroughTheFirstStoryToTheSecond) {
  test::FrontendWorld fw;
  fw.boot();
  // A fresh store: only the first story is open, the intro has not been seen.
  EXPECT_EQ(fw.pref("Story1Locked"), 0);
  EXPECT_EQ(fw.pref("Story2Locked"), 1);
  EXPECT_EQ(fw.pref("NumberOfPlay"), 0);
  EXPECT_FALSE(fw.world.prefs.hasKey("StorySelected"));

  // The splash opens the menu after 6 seconds, by itself.
  fw.play("wait 5.9");
  EXPECT_EQ(fw.scene(), "Splash");
  fw.play("until-scene Menu 1");
  EXPECT_NEAR(sceneTime(fw, "Menu"), 6.0, 2.0 / 60);

  // The back key asks whether to quit, and nothing fades.
  fw.play("key back\nframes 1");
  auto& popUps = fw.component<PopUpManager>("PopupCanvas");
  EXPECT_TRUE(popUps.popUpCanvas->activeInHierarchy());
  EXPECT_EQ(popUps.popUpHeadingText->text, "Alert");
  EXPECT_TRUE(fw.traced("fade").empty());
  popUps.OKPressed();

  fw.play("click PlayButton\nuntil-scene SelectStory 3\nwait 1");
  for (int n = 1; n <= 10; ++n) {
    const std::string card = "SelectCanvas/Cards/StoryButton" + std::to_string(n);
    EXPECT_EQ(fw.component<Button>(card).interactable, n == 1) << card;
    EXPECT_EQ(fw.shown(card + "/Lock"), n != 1) << card;
  }

  // The first story is told in its intro frames first; seen counts from the first showing.
  fw.play("click StoryButton1\nuntil-scene Story 3\nwait 1");
  EXPECT_EQ(fw.pref("StorySelected"), 0);
  EXPECT_EQ(fw.pref("NumberOfPlay"), 1);
  EXPECT_FALSE(fw.shown("IntroCanvas/SkipButton"));

  fw.play(
      "click IntroNextButton\nframes 1\nclick IntroNextButton\nframes 1\nclick IntroNextButton\nframes 1\n"
      "click IntroNextButton\nframes 1\nclick IntroPlayButton\nuntil-scene Loading 3\nuntil-scene Level 3\nwait 1");
  EXPECT_NEAR(sceneTime(fw, "Level") - sceneTime(fw, "Loading"), 0.9, 1.5 / 60);
  // Unlocking happens on arrival at the complete screen, not before.
  EXPECT_EQ(fw.pref("Story2Locked"), 1);

  // The level stands in here (the program's own run plays the story); its success ends in a
  // fade to the complete screen.
  fadeToScreen(fw.world.runtime, "Complete");
  fw.play("until-scene Complete 3\nwait 1");
  EXPECT_EQ(fw.pref("Story2Locked"), 0);
  EXPECT_EQ(fw.pref("Story3Locked"), 1);
  EXPECT_EQ(fw.pref("StorySelected"), 0);

  // Next goes straight to the second story through the loading screen, with no intro.
  fw.play("click NextButton\nuntil-scene Loading 3\nuntil-scene Level 3\nwait 1");
  EXPECT_EQ(fw.pref("StorySelected"), 1);

  // Back in the story selection, the second story is open and starts without the intro.
  fadeToScreen(fw.world.runtime, "Menu");
  fw.play("until-scene Menu 3\nwait 1\nclick PlayButton\nuntil-scene SelectStory 3\nwait 1");
  EXPECT_TRUE(fw.component<Button>("SelectCanvas/Cards/StoryButton2").interactable);
  EXPECT_FALSE(fw.shown("SelectCanvas/Cards/StoryButton2/Lock"));
  EXPECT_FALSE(fw.component<Button>("SelectCanvas/Cards/StoryButton3").interactable);
  fw.play("click StoryButton2\nuntil-scene Loading 3\nuntil-scene Level 3");
  EXPECT_EQ(fw.pref("StorySelected"), 1);
  int intros = 0;
  for (const auto& e : fw.traced("scene")) intros += e["name"] == "Story";
  EXPECT_EQ(intros, 1) << "only the first story has the intro";
}

}  // namespace
}  // namespace wt
