// The level complete and level failed screens: what happens on arrival, and their buttons.
#include <gtest/gtest.h>

#include "FrontendWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/net/NetSettings.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "game/audio/MusicManager.h"
#include "game/services/CrossPromotion.h"

namespace wt {
namespace {

// Boots, stores the story just played, and opens `screen` as the level's fade does.
void arriveAt(test::FrontendWorld& fw, const std::string& screen, int storyIndex) {
  // The order matters: the world must be booted before the store is written, and the story stored
  // before the screen loads, since the screen acts on it on arrival. One frame lets that happen.
  fw.boot();
  fw.world.prefs.setInt("StorySelected", storyIndex);
  fw.world.load(screen);
  fw.frames(1);
}

TEST(ResultScreensTest, CompletingAStoryUnlocksTheNextOneOnly) {
  struct Case {
    int index;
    int unlocked;  // story number unlocked, 0 for none
  };
  // Finishing index i opens story number i + 2, so index 0 opens story 2. Index 9 is the last
  // story and opens none.
  for (Case c : {Case{0, 2}, Case{4, 6}, Case{8, 10}, Case{9, 0}}) {
    SCOPED_TRACE(c.index);
    test::FrontendWorld fw;
    fw.boot();
    fw.world.prefs.setInt("StorySelected", c.index);
    // Taken after "StorySelected" is written, so that key is in both snapshots and only the
    // screen's own changes can differ.
    const std::vector<PrefsStore::Entry> before = fw.world.prefs.entries();
    fw.world.load("Complete");
    fw.frames(1);
    // The loop starts at 2 because story 1 is not unlocked by any win. With 0 as the expected
    // number no story matches, so all nine flags must still be 1.
    for (int n = 2; n <= 10; ++n) EXPECT_EQ(fw.pref("Story" + std::to_string(n) + "Locked"), n == c.unlocked ? 0 : 1) << n;
    // The whole store: the unlocked story's key changes, no other key changes or appears.
    const std::vector<PrefsStore::Entry> after = fw.world.prefs.entries();
    // Must hold before the loop, which uses one index for both snapshots.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].key, before[i].key);
      // For the last story this builds "Story0Locked", which no entry has, so every value is
      // compared.
      if (after[i].key != "Story" + std::to_string(c.unlocked) + "Locked") {
        EXPECT_EQ(after[i].value, before[i].value) << after[i].key;
      }
    }
    // After the last story there is no next one.
    EXPECT_EQ(fw.component<Button>("CompleteCanvas/Window/NextButton").interactable, c.index != 9);
  }
}

TEST(ResultScreensTest, CompletingAnEarlierStoryAgainChangesNothingVisible) {
  test::FrontendWorld fw;
  fw.boot();
  // Finishing index 2 would open story 4, which is open already. Story 5 stands for progress
  // beyond it, which a replay must not take back.
  fw.world.prefs.setInt("Story4Locked", 0);
  fw.world.prefs.setInt("Story5Locked", 0);
  fw.world.prefs.setInt("StorySelected", 2);
  fw.world.load("Complete");
  fw.frames(1);
  for (int n = 2; n <= 10; ++n) EXPECT_EQ(fw.pref("Story" + std::to_string(n) + "Locked"), n == 4 || n == 5 ? 0 : 1) << n;
}

class ArrivalTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ArrivalTest, ResetsTheMusicAndAsksForThePromotionAndAnInterstitial) {
  test::FrontendWorld fw;
  fw.boot();
  // As the level leaves the music: quieter, a later song.
  MusicManager& music = *MusicManager::instance;
  music.changeMusic();
  music.changeMusic();
  music.source().setVolume(0.2f);
  // Set before the screen loads, so that the promotion has an image when the screen asks for it.
  CrossPromotion::instance->imageAvailable = true;
  fw.frames(1);
  // Counted after the song changes above, so that a new entry can only come from the arrival.
  const size_t sounds = fw.world.sounds.size();

  fw.world.load(GetParam());
  fw.frames(1);
  EXPECT_EQ(music.currentSong, 0);
  EXPECT_FLOAT_EQ(music.source().getVolume(), 1.f);
  EXPECT_TRUE(music.source().isPlaying());
  // The first song starts from its beginning, played by the music player itself.
  ASSERT_GT(fw.world.sounds.size(), sounds);
  EXPECT_EQ(fw.world.sounds.back().source, "MusicManager");
  EXPECT_EQ(fw.world.sounds.back().clip, music.songs[0]->path);
  // Active in the hierarchy means that its parents are active too, not just the object itself.
  EXPECT_TRUE(CrossPromotion::instance->interstitialBG->object().activeInHierarchy());
  EXPECT_EQ(fw.ads.interstitials(), 1);
}

// The screen's name becomes the end of the test's name. GoogleTest allows only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(BothScreens, ArrivalTest, ::testing::Values("Complete", "Failed"),
                         [](const auto& info) { return std::string(info.param); });

struct ButtonCase {
  const char* screen;
  const char* button;
  const char* leadsTo;  // nullptr: the screen stays
  int storyAfter;       // "StorySelected" afterwards, from 4
};

// GoogleTest finds this by the argument's type and prints a failing case as "Complete NextButton"
// instead of its raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.screen << " " << c.button; }

class ResultButtonTest : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ResultButtonTest, LeadsOnWithAClick) {
  const ButtonCase& c = GetParam();
  test::FrontendWorld fw;
  // Starting from index 4 tells the next button, which stores 5, from those that leave the story
  // as it is.
  arriveAt(fw, c.screen, 4);
  const size_t sounds = fw.world.sounds.size();
  // Both counts are taken after the arrival, because the complete screen already changes the store
  // when it opens by unlocking the next story.
  const int saves = fw.world.saves;
  fw.play(std::string("click ") + c.button);
  EXPECT_EQ(fw.buttonSounds(sounds), 1);
  EXPECT_EQ(fw.pref("StorySelected"), c.storyAfter);
  // Only the complete screen's next button writes the store.
  EXPECT_EQ(fw.world.saves > saves, c.storyAfter != 4);
  // Without a target the button opens a web address: no fade may start, and the screen must still
  // be there 120 frames later.
  if (!c.leadsTo) {
    EXPECT_TRUE(fw.traced("fade").empty());
    ASSERT_EQ(fw.traced("url").size(), 1u);
    // Compared with the settings rather than a fixed text, so the address can change without
    // touching this test.
    EXPECT_EQ(fw.traced("url")[0]["address"], netSettings(fw.world.runtime).developerPageUrl);
    fw.frames(120);
    EXPECT_EQ(fw.scene(), c.screen);
  } else {
    // Exactly one fade, so a click does not start two. The size is asserted because the next line
    // reads the first entry.
    ASSERT_EQ(fw.traced("fade").size(), 1u);
    EXPECT_EQ(fw.traced("fade")[0]["to"], c.leadsTo);
    fw.play(std::string("until-scene ") + c.leadsTo + " 3");
  }
}

// The six cases cover three buttons on each screen. Screen and button names are joined without a
// space, as in "FailedReplayButton", to make a valid test name.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ResultButtonTest,
    ::testing::Values(ButtonCase{"Complete", "NextButton", "Loading", 5}, ButtonCase{"Complete", "ReplayButton", "Loading", 4},
                      ButtonCase{"Complete", "MainMenuButton", "Menu", 4}, ButtonCase{"Failed", "ReplayButton", "Loading", 4},
                      ButtonCase{"Failed", "MainMenuButton", "Menu", 4}, ButtonCase{"Failed", "MoreGamesButton", nullptr, 4}),
    [](const auto& info) { return std::string(info.param.screen) + info.param.button; });

TEST(ResultScreensTest, TheFailedScreenNeverWritesTheStore) {
  test::FrontendWorld fw;
  fw.boot();
  // Counted before the story is stored, so setting a value must not count as a save by itself.
  const int saves = fw.world.saves;
  fw.world.prefs.setInt("StorySelected", 3);
  fw.world.load("Failed");
  fw.frames(30);
  EXPECT_EQ(fw.world.saves, saves);
  // Losing opens nothing, not even story 5, which a win at index 3 would have opened.
  for (int n = 2; n <= 10; ++n) EXPECT_EQ(fw.pref("Story" + std::to_string(n) + "Locked"), 1);
}

}  // namespace
}  // namespace wt
