// Pausing and resuming from the HUD, leaving the level from the pause panel, the in-level
// store and the message pop-up.
#include <algorithm>

#include "LevelFixture.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/audio/MusicManager.h"
#include "game/level/GameUIControl.h"
#include "game/level/LevelManager.h"

namespace wt::test {
namespace {

// Story indices count from zero, so 4 opens the fifth story.
constexpr int kStory5 = 4;  // the injured partner's story

class PauseAndStoreTest : public LevelFixture {
 protected:
  void SetUp() override { startLevel(kStory5); }
  MusicManager& music() { return *world.component<MusicManager>("MusicManager"); }
  // Counts over the whole history of recorded sounds, so a test has to compare the result with an
  // earlier reading and not with a fixed number.
  int buttonSounds() {
    return static_cast<int>(std::count_if(world.sounds.begin(), world.sounds.end(), [](const TestWorld::Sound& s) {
      return s.source == "SoundManager" && s.clip == "sounds/ui/button.wav";
    }));
  }
  Button& storeButton() { return *object("UI/HUD/StoreButton").get<Button>(); }
  std::string popupText() { return object("UI/InGamePopup/InGamePopupText").get<Text>()->text; }
};

// The store is opened first so that the pause has something to close. Music volume serves as the
// sign of the state: 0.2 while the level runs, 1 while it is paused, and 0.2 again after resuming.
TEST_F(PauseAndStoreTest, PauseStopsTimeChangesTheMusicClosesTheStoreAndAsksForAnInterstitial) {
  EXPECT_FLOAT_EQ(music().source().volume, 0.2f);
  ASSERT_TRUE(click("StoreButton"));
  EXPECT_TRUE(shown("UI/StoreContainer"));
  EXPECT_FALSE(storeButton().interactable);

  // These readings are taken after the store click, so whatever that click itself caused is not
  // counted against the pause.
  const int song = music().currentSong;
  const int sounds = buttonSounds();
  const int interstitials = ads.interstitialsShown;
  ASSERT_TRUE(click("PauseButton"));
  EXPECT_EQ(timeScale(), 0.f);
  EXPECT_TRUE(shown("UI/PauseContainer"));
  EXPECT_NE(music().currentSong, song);
  EXPECT_FLOAT_EQ(music().source().volume, 1.f);
  EXPECT_EQ(buttonSounds(), sounds + 1);
  EXPECT_FALSE(shown("UI/StoreContainer"));
  EXPECT_TRUE(storeButton().interactable);
  EXPECT_EQ(ads.interstitialsShown, interstitials + 1);

  // The partner keeps bleeding while the game stands still.
  const float health = hud().friendHealthFloat;
  frames(30);
  // The partner loses 0.0001 a frame, so 30 frames cost 0.003. The time scale is 0 here, so the
  // loss has to go by frames and not by scaled time. The tolerance is a hundredth of one frame's
  // loss, so a single frame too many or too few fails.
  EXPECT_NEAR(health - hud().friendHealthFloat, 30 * 0.0001f, 1e-6f);

  const int pausedSong = music().currentSong;
  ASSERT_TRUE(click("ResumeButton"));
  EXPECT_EQ(timeScale(), 1.f);
  EXPECT_FALSE(shown("UI/PauseContainer"));
  EXPECT_NE(music().currentSong, pausedSong);
  EXPECT_FLOAT_EQ(music().source().volume, 0.2f);
  // One sound came from the pause button and one from the resume button.
  EXPECT_EQ(buttonSounds(), sounds + 2);
}

TEST_F(PauseAndStoreTest, ReplayAndMainMenuLeaveThePausedLevelWithTimeRunning) {
  bool first = true;
  for (const auto& [button, scene] : {std::pair{"ReplayButton", "Loading"}, std::pair{"MainMenuButton", "Menu"}}) {
    // SetUp has already started the level for the first button. The second round begins in the
    // scene the first one led to, so it needs a level of its own.
    if (!first) startLevel(kStory5);
    first = false;
    ASSERT_TRUE(click("PauseButton"));
    ASSERT_TRUE(click(button));
    // The scale has to be back at 1 on the click itself, before the fade has run and the next
    // scene is loaded.
    EXPECT_EQ(timeScale(), 1.f) << button;
    EXPECT_EQ(fadeTarget(), scene) << button;
    framesUntil([&] { return world.runtime.activeSceneName == scene; }, 600);
    EXPECT_EQ(world.runtime.activeSceneName, scene);
    frames(200);  // the fade clears away
  }
}

TEST_F(PauseAndStoreTest, StoredMedicineBuysSwimmingEnergyAndNoneShowsAMessage) {
  ASSERT_TRUE(click("StoreButton"));
  const float energy = level().EnergyLevel;
  ASSERT_TRUE(click("StoreItem6Button"));  // no medicine stored
  EXPECT_TRUE(shown("UI/InGamePopup"));
  EXPECT_EQ(popupText(), "Insufficient amount of medicine.");
  EXPECT_EQ(object("UI/InGamePopup").get<Animator>()->currentClip(), "InGamePopup");
  EXPECT_EQ(world.prefs.getInt("Medicine"), 0);
  EXPECT_EQ(level().EnergyLevel, energy);
  // 1.5 s after the click's frame.
  EXPECT_EQ(framesUntil([&] { return !shown("UI/InGamePopup"); }), 90);

  world.prefs.setInt("Medicine", 1);
  // Read after the medicine is put in the store, so the later comparison sees just the saves made
  // by the purchase.
  const int saves = world.saves;
  ASSERT_TRUE(click("StoreItem6Button"));
  EXPECT_EQ(world.prefs.getInt("Medicine"), 0);
  EXPECT_GT(world.saves, saves);
  EXPECT_FLOAT_EQ(level().EnergyLevel, energy + 0.2f);  // above full, and kept
  EXPECT_FALSE(shown("UI/InGamePopup"));
  hud().StoreObjectsButtonPressed(5);  // only the medicine item does anything
  EXPECT_FLOAT_EQ(level().EnergyLevel, energy + 0.2f);

  ASSERT_TRUE(click("StoreCloseButton"));
  EXPECT_FALSE(shown("UI/StoreContainer"));
  EXPECT_TRUE(storeButton().interactable);
  EXPECT_EQ(timeScale(), 1.f);  // the store never stopped the game
}

TEST_F(PauseAndStoreTest, TheLevelsMessageStaysUntilClosed) {
  world.prefs.setInt("Medicine", 0);
  level().MedicineAchive = 2;
  level().ManageLevelsThatRequireCollectionOfMedicine();
  // 300 frames are 5 s, well past the 1.5 s after which the store's own message closes itself, so
  // this message is shown not to be on that timer.
  frames(300);
  EXPECT_TRUE(shown("UI/InGamePopup"));
  EXPECT_EQ(popupText(), "Good work! Now move back to your injured partner and provide her collected medicine.");
  ASSERT_TRUE(click("ClosePopupButton"));
  EXPECT_FALSE(shown("UI/InGamePopup"));
}

}  // namespace
}  // namespace wt::test
