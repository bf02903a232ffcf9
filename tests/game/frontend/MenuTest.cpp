// The main menu, the splash and the loading screen.
#include <gtest/gtest.h>

#include "FrontendWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/net/NetSettings.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/audio/MusicManager.h"
#include "game/services/CrossPromotion.h"
#include "game/services/PopUpManager.h"
#include "game/settings/Qualitymanager.h"

namespace wt {
namespace {

// Every test starts on the splash with its service objects in place and opens the menu itself. The
// promotion pointer is taken once in SetUp and stays in use after the menu loads, as the service
// outlives the splash scene.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fw.boot();
    promotion = CrossPromotion::instance;
    // A fatal failure in SetUp keeps the test body from running, so no test goes on to use a null
    // pointer.
    ASSERT_NE(promotion, nullptr);
    promotion->imageAvailable = true;  // as once its icon has been downloaded
  }
  bool promotionIconShown() const { return promotion->cpImageContainer->activeInHierarchy(); }

  test::FrontendWorld fw;
  CrossPromotion* promotion = nullptr;
};

// Leaves the music paused and time stopped, as a paused level would, and expects the menu to undo
// both by its first frame. Otherwise anything that runs on scaled time would stand still there.
TEST_F(MenuTest, ArrivingFromAPausedLevelRestoresTimeAndMusic) {
  MusicManager::instance->pauseMusic();
  fw.world.runtime.time().timeScale = 0.f;
  fw.world.load("Menu");
  fw.frames(1);
  EXPECT_EQ(fw.world.runtime.time().timeScale, 1.f);
  EXPECT_TRUE(MusicManager::instance->source().enabled());
  EXPECT_TRUE(MusicManager::instance->source().isPlaying());
  EXPECT_TRUE(promotionIconShown());
  // Counted since the world was made, so this also shows that the boot hid no banner.
  EXPECT_EQ(fw.ads.bannerHides, 1);
}

// The expected addresses come from the same settings the program reads, so a changed address needs
// no change here. The rating link is the exception: it is put together from the market scheme and
// the application id.
TEST_F(MenuTest, LinkButtonsClickAndOpenTheirAddress) {
  const NetSettings& net = netSettings(fw.world.runtime);
  struct Case {
    const char* button;
    std::string address;
  };
  for (const Case& c : {Case{"PrivacyPolicyButton", net.privacyPolicyUrl}, Case{"MoreGamesButton", net.developerPageUrl},
                        Case{"RateUsButton", "market://details?id=" + net.applicationId}}) {
    SCOPED_TRACE(c.button);
    fw.world.load("Menu");
    const size_t sounds = fw.world.sounds.size();
    // The trace holds the whole run, earlier buttons included: the third pass starts with 2 opened
    // addresses and must end with 3.
    const size_t urls = fw.traced("url").size();
    fw.play(std::string("click ") + c.button);
    EXPECT_EQ(fw.buttonSounds(sounds), 1);
    const auto opened = fw.traced("url");
    ASSERT_EQ(opened.size(), urls + 1);
    EXPECT_EQ(opened.back()["address"], c.address);
    EXPECT_EQ(fw.scene(), "Menu");
  }
}

TEST_F(MenuTest, SettingsOpensTheQualityPanelWithoutAClick) {
  fw.world.load("Menu");
  fw.frames(1);
  // Checked first, since the icon's absence further down only means something if it was there
  // before.
  ASSERT_TRUE(promotionIconShown());
  const size_t sounds = fw.world.sounds.size();
  fw.play("click SettingsButton");
  EXPECT_TRUE(fw.shown("QualitySettings/QualityPanel"));
  EXPECT_FALSE(promotionIconShown());
  EXPECT_EQ(fw.buttonSounds(sounds), 0);
  // The panel covers the menu: its buttons take the taps now.
  fw.play("click PlayButton");
  // A tap on a covered button does not fail the script; it is traced as ignored and the script
  // goes on.
  EXPECT_EQ(fw.traced("click-ignored").back()["object"], "PlayButton");
  fw.play("click CloseButton");
  EXPECT_FALSE(fw.shown("QualitySettings/QualityPanel"));
  EXPECT_TRUE(promotionIconShown());
}

TEST_F(MenuTest, PlayFadesToTheStorySelection) {
  fw.world.load("Menu");
  fw.frames(1);
  const size_t sounds = fw.world.sounds.size();
  fw.play("click PlayButton");
  // Exactly one fade, traced at the click while the menu is still the open scene.
  ASSERT_EQ(fw.traced("fade").size(), 1u);
  EXPECT_EQ(fw.traced("fade")[0]["to"], "SelectStory");
  EXPECT_EQ(fw.buttonSounds(sounds), 1);
  EXPECT_FALSE(promotionIconShown());
  fw.play("until-scene SelectStory 3");
}

TEST_F(MenuTest, BackKeyAsksWhetherToQuitAndNeverFades) {
  fw.world.load("Menu");
  fw.play("frames 1\nkey back\nframes 1");
  const PopUpManager& popUps = *PopUpManager::instance;
  EXPECT_TRUE(popUps.popUpCanvas->activeInHierarchy());
  EXPECT_EQ(popUps.popUpMessageText->text, "Are you sure you want to quit this game?");
  EXPECT_TRUE(fw.traced("fade").empty());
  EXPECT_EQ(fw.scene(), "Menu");
}

// One press does one thing: the first closes the rating prompt, and only the second, with nothing
// left open, asks about quitting. Both use the same canvas, so the message text is what tells them
// apart.
TEST_F(MenuTest, BackKeyClosesTheTopMostPopUpFirst) {
  fw.world.load("Menu");
  fw.frames(1);
  PopUpManager& popUps = *PopUpManager::instance;
  popUps.showRatingPopup();
  fw.play("key back\nframes 1");
  EXPECT_FALSE(popUps.popUpCanvas->activeInHierarchy()) << "the rating prompt closes, no quit question in its place";
  fw.play("key back\nframes 1");
  EXPECT_TRUE(popUps.popUpCanvas->activeInHierarchy());
  EXPECT_EQ(popUps.popUpMessageText->text, "Are you sure you want to quit this game?");
}

// The pause is 0.9 s, or 54 frames. After 27 frames the bar should be half full; the tolerance of
// 0.05 is about 2.7 frames of filling. After 54 the bar is full but the scene still stands, and
// frame 55 opens the level. bootInto runs no frame after loading, so the count starts at zero.
TEST(LoadingTest, OpensTheLevelAfterItsPauseWithTheBarFilling) {
  test::FrontendWorld fw;
  fw.bootInto("Loading");
  auto& fill = fw.component<UiImage>("LoadingCanvas/Bar/Fill");
  fw.frames(27);  // 0.45 s
  EXPECT_NEAR(fill.fillAmount, 0.5f, 0.05f);
  EXPECT_EQ(fw.scene(), "Loading");
  fw.frames(27);  // 0.9 s since the screen opened: full, and its pause ends with the next frame
  EXPECT_FLOAT_EQ(fill.fillAmount, 1.f);
  EXPECT_EQ(fw.scene(), "Loading");
  fw.frames(1);
  EXPECT_EQ(fw.scene(), "Level");
  EXPECT_TRUE(fw.traced("fade").empty());
}

}  // namespace
}  // namespace wt
