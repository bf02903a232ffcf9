// The quality settings panel: presets set the renderer's level and anti-aliasing, store both,
// and the next start restores them.
#include <gtest/gtest.h>

#include <algorithm>

#include "FrontendWorld.h"
#include "engine/render/QualityLevels.h"
#include "engine/ui/Button.h"
#include "game/services/CrossPromotion.h"

namespace wt {
namespace {

constexpr const char* kWindow = "QualitySettings/QualityPanel/Window/";

// Which preset buttons respond; the active preset's own button is the one that does not.
struct Interactable {
  bool low, medium, high;
  bool operator==(const Interactable&) const = default;
};
// Lets a failed comparison print the three states by name.
std::ostream& operator<<(std::ostream& os, const Interactable& i) {
  return os << "low " << i.low << ", medium " << i.medium << ", high " << i.high;
}

// Finds the buttons by path whether or not they are shown, so it also works right after the boot,
// with the panel still closed.
Interactable presetButtons(const test::FrontendWorld& fw) {
  auto on = [&](const char* name) { return fw.component<Button>(std::string(kWindow) + name).interactable; };
  return {on("LowButton"), on("MediumButton"), on("HighButton")};
}

void openPanel(test::FrontendWorld& fw) {
  fw.world.load("Menu");
  fw.play("frames 1\nclick SettingsButton");
}

// Matches a whole log line, not a part of it.
bool logged(const test::FrontendWorld& fw, const std::string& line) {
  return std::count(fw.world.logLines.begin(), fw.world.logLines.end(), line) > 0;
}

// Two samples belong to the first start only; pressing the medium preset stores four, as the table
// below shows.
TEST(QualitySettingsTest, AFirstStartRunsMediumWithTwoTimesAntiAliasing) {
  test::FrontendWorld fw;
  fw.boot();
  const QualityLevels& q = *fw.world.quality;
  EXPECT_EQ(q.active(), 1);
  EXPECT_EQ(q.antiAliasingInForce(), 2);
  EXPECT_EQ(q.current().msaaSamples, 2);
  EXPECT_EQ(presetButtons(fw), (Interactable{true, false, true}));
}

// One preset button with what pressing it must lead to: the level, the stored sample count, the
// buttons that still respond, and whether the level's shadows turn medium.
struct PresetCase {
  const char* button;
  int level;
  int antiAliasing;
  Interactable buttons;
  bool mediumShadows;
};

// gtest calls this to print a parameter; without it a failure would show the raw bytes of the
// struct.
void PrintTo(const PresetCase& c, std::ostream* os) { *os << c.button; }

class PresetTest : public ::testing::TestWithParam<PresetCase> {};

// Runs the program twice on one store. The first run presses the preset and checks the state and
// the store; the second only boots, and must reach the same level and buttons with the stored
// sample count now in force.
TEST_P(PresetTest, SetsTheLevelStoresItAndIsRestoredAtTheNextStart) {
  const PresetCase& c = GetParam();
  test::TempDir data;
  {
    test::FrontendWorld fw(data.path());
    // Start from another preset's level: the active preset's own button does not respond.
    fw.world.prefs.setInt("quality", c.level == 0 ? 3 : 0);
    fw.boot();
    QualityLevels& q = *fw.world.quality;
    // Taken before the press, because the preset's sample count lands on this level and not on the
    // new one.
    const int before = q.active();
    openPanel(fw);
    fw.play(std::string("click ") + c.button);
    EXPECT_EQ(q.active(), c.level);
    EXPECT_EQ(fw.pref("quality"), c.level);
    EXPECT_EQ(fw.pref("antialising"), c.antiAliasing);
    EXPECT_TRUE(logged(fw, "Saved"));
    EXPECT_EQ(presetButtons(fw), c.buttons);
    // The count went to the level active before the switch; the new level brings its own.
    EXPECT_EQ(q.level(before).antiAliasing, c.antiAliasing);
    // Medium, for example, is pressed at level 0: level 0 receives the 4 samples, while level 1
    // runs on its own count until the restart puts the stored 4 in force.
    EXPECT_EQ(q.antiAliasingInForce(), q.level(c.level).antiAliasing);
    if (c.mediumShadows) {
      EXPECT_EQ(q.level(c.level).shadowResolution, ShadowResolution::Medium);
    }
    EXPECT_EQ(q.current().level.name, q.level(c.level).name);
  }
  // The first world is gone by now, so everything checked from here on has come through the store.
  test::FrontendWorld restarted(data.path());
  restarted.boot();
  const QualityLevels& q = *restarted.world.quality;
  EXPECT_EQ(q.active(), c.level);
  EXPECT_EQ(q.antiAliasingInForce(), c.antiAliasing);
  EXPECT_EQ(q.current().msaaSamples, c.antiAliasing);
  EXPECT_EQ(presetButtons(restarted), c.buttons);
  // The medium shadows of the preset are not stored: the level's own are back.
  const QualityLevels defaults = QualityLevels::fromJson(*restarted.world.content.json("quality.json"));
  // The defaults are parsed afresh from the content file, because the running levels can be
  // altered by the settings.
  EXPECT_EQ(q.level(c.level).shadowResolution, defaults.level(c.level).shadowResolution);
}

// The presets use levels 0, 1 and 3; level 2 has none. The button names double as test names, so
// they have to be unique and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Presets, PresetTest,
                         ::testing::Values(PresetCase{"LowButton", 0, 0, {false, true, true}, false},
                                           PresetCase{"MediumButton", 1, 4, {true, false, true}, true},
                                           PresetCase{"HighButton", 3, 8, {true, true, false}, true}),
                         [](const auto& info) { return std::string(info.param.button); });

// Level 2 lies between medium and high, so no button stands for the active level and all three
// respond.
TEST(QualitySettingsTest, AStoredLevelWithoutAPresetLeavesTheButtonsAlone) {
  test::FrontendWorld fw;
  fw.world.prefs.setInt("quality", 2);
  fw.boot();
  EXPECT_EQ(fw.world.quality->active(), 2);
  EXPECT_EQ(presetButtons(fw), (Interactable{true, true, true}));
}

// One step up from the first start's level 1 gives 2, a level no preset button reaches. Save
// writes that level but no sample count, unlike a preset, which stores both.
TEST(QualitySettingsTest, SaveStoresTheLevelActiveNowHoweverItWasReached) {
  test::FrontendWorld fw;
  fw.boot();
  fw.world.quality->stepUp(false);  // as the automatic adaptation does
  openPanel(fw);
  fw.play("click SaveButton");
  EXPECT_EQ(fw.pref("quality"), 2);
  EXPECT_FALSE(fw.world.prefs.hasKey("antialising"));
  EXPECT_TRUE(logged(fw, "Saved"));
}

// The icon comes back only if its image is available; with none, closing the panel must leave it
// hidden.
TEST(QualitySettingsTest, CloseHidesThePanelAndBringsBackAnAvailablePromotionIcon) {
  for (bool available : {false, true}) {
    SCOPED_TRACE(available);
    test::FrontendWorld fw;
    fw.boot();
    // The instance is looked up again in each pass, since every boot brings its own service
    // objects.
    CrossPromotion::instance->imageAvailable = available;
    openPanel(fw);
    fw.play("click CloseButton");
    EXPECT_FALSE(fw.shown("QualitySettings/QualityPanel"));
    EXPECT_EQ(CrossPromotion::instance->cpImageContainer->activeInHierarchy(), available);
  }
}

}  // namespace
}  // namespace wt
