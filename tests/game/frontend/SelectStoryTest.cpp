// The story selection: the lock display comes from the store, a started story is stored and
// leads to the intro or the loading screen, and the back key returns to the menu.
#include <gtest/gtest.h>

#include "FrontendWorld.h"
#include "engine/ui/Button.h"

namespace wt {
namespace {

// Drives the story selection from the store to the next scene. The tests write the lock flags,
// open the screen, and read each card's button and lock picture, or click a card and follow the
// fade. Flags must be written before the screen opens, because it reads them once. Cards and flags
// are numbered from 1, but "StorySelected" holds an index from 0.
std::string card(int number) { return "SelectCanvas/Cards/StoryButton" + std::to_string(number); }

void openSelection(test::FrontendWorld& fw) {
  fw.world.load("SelectStory");
  fw.frames(1);
}

// Checks on each reading that the lock picture shows exactly when the button does not respond. A
// mismatch fails the calling test but lets it run on.
bool unlocked(const test::FrontendWorld& fw, int number) {
  const bool interactable = fw.component<Button>(card(number)).interactable;
  EXPECT_NE(interactable, fw.shown(card(number) + "/Lock")) << "story " << number << ": lock and button disagree";
  return interactable;
}

TEST(SelectStoryTest, LockDisplayFollowsTheStoreWhenTheScreenOpens) {
  test::FrontendWorld fw;
  fw.boot();
  openSelection(fw);
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(unlocked(fw, n), n == 1) << "fresh store, story " << n;

  // Unlocked by complete screens; a flag that is neither 0 nor 1 keeps the scene's locked card.
  fw.world.prefs.setInt("Story2Locked", 0);
  fw.world.prefs.setInt("Story7Locked", 0);
  fw.world.prefs.setInt("Story3Locked", 2);
  // Loads the scene afresh, as the cards already on screen would not follow the store.
  openSelection(fw);
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(unlocked(fw, n), n == 1 || n == 2 || n == 7) << "story " << n;

  // The display is computed once: a later change shows the next time the screen opens.
  fw.world.prefs.setInt("Story4Locked", 0);
  fw.frames(5);
  EXPECT_FALSE(unlocked(fw, 4));
}

TEST(SelectStoryTest, StartingAStoryStoresItAndLeadsToItsFirstScreen) {
  struct Case {
    int index;
    const char* firstScreen;
  };
  // Only the first story has an intro; the others go straight to the loading screen.
  for (Case c : {Case{0, "Story"}, Case{1, "Loading"}, Case{9, "Loading"}}) {
    SCOPED_TRACE(c.index);
    test::FrontendWorld fw;
    fw.boot();
    fw.world.prefs.setInt("Story" + std::to_string(c.index + 1) + "Locked", 0);
    openSelection(fw);
    // Drops what was asked for while booting and opening, so that the list holds only what the
    // click causes.
    fw.ads.duringFade.clear();
    const size_t sounds = fw.world.sounds.size();
    const int saves = fw.world.saves;
    fw.play("click StoryButton" + std::to_string(c.index + 1));
    EXPECT_EQ(fw.pref("StorySelected"), c.index);
    EXPECT_GT(fw.world.saves, saves);
    EXPECT_EQ(fw.buttonSounds(sounds), 1);
    ASSERT_EQ(fw.traced("fade").size(), 1u);
    EXPECT_EQ(fw.traced("fade")[0]["to"], c.firstScreen);
    EXPECT_EQ(fw.ads.duringFade, std::vector<bool>{true}) << "one interstitial, asked for once the fade has begun";
    fw.play(std::string("until-scene ") + c.firstScreen + " 3");
  }
}

TEST(SelectStoryTest, TheChosenStoryIsKeptAcrossARestart) {
  test::TempDir data;
  {
    // The inner block ends the first world before the second opens the same folder, so the choice
    // can only come back from disk.
    test::FrontendWorld first(data.path());
    first.boot();
    // Story 4 is locked in a fresh store, and a click on a locked card would store nothing.
    first.world.prefs.setInt("Story4Locked", 0);
    openSelection(first);
    first.play("click StoryButton4");
  }
  test::FrontendWorld second(data.path());
  second.boot();
  EXPECT_EQ(second.pref("StorySelected"), 3);
}

TEST(SelectStoryTest, ALockedStoryDoesNotRespond) {
  test::FrontendWorld fw;
  fw.boot();
  openSelection(fw);
  fw.play("click StoryButton2\nframes 2");
  // Must stop the test when empty, as the next line reads the last entry.
  ASSERT_FALSE(fw.traced("click-ignored").empty());
  EXPECT_EQ(fw.traced("click-ignored").back()["reason"], "not interactable");
  // The key must be missing altogether: a stored 0 would mean the first story.
  EXPECT_FALSE(fw.world.prefs.hasKey("StorySelected"));
  EXPECT_TRUE(fw.traced("fade").empty());
}

TEST(SelectStoryTest, BackKeyReturnsToTheMenuWithAClickAndAnInterstitial) {
  test::FrontendWorld fw;
  fw.boot();
  openSelection(fw);
  fw.ads.duringFade.clear();
  const size_t sounds = fw.world.sounds.size();
  fw.play("key back\nframes 1");
  ASSERT_EQ(fw.traced("fade").size(), 1u);
  EXPECT_EQ(fw.traced("fade")[0]["to"], "Menu");
  EXPECT_EQ(fw.buttonSounds(sounds), 1);
  // A single true stands for one interstitial, requested while the fade was running.
  EXPECT_EQ(fw.ads.duringFade, std::vector<bool>{true});
  fw.play("until-scene Menu 3");
}

}  // namespace
}  // namespace wt
