// The sound and controls panels of the menu: volumes heard at once, scaling what the screens
// set, stored and restored at the next start; the back key closing the top-most panel before
// the menu asks whether to quit; rebinding a slot, its conflicts, its reset and its restoring.
#include <gtest/gtest.h>

#include "FrontendWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/InputState.h"
#include "engine/ui/Text.h"
#include "game/audio/MusicManager.h"
#include "game/services/PopUpManager.h"
#include "game/settings/ControlSettings.h"

namespace wt {
namespace {

// Checks the sound and controls settings through the menu's own buttons and keys, and then in the
// audio sources, the input bindings and the store. What is heard is a source's own volume times
// the player's setting, so screens can change the one without losing the other. Tests of a restart
// build several worlds on one data folder, each ended before the next begins, so that settings can
// only pass between them through the store.
float musicHeard() { return MusicManager::instance->source().effectiveVolume(); }
float effectsHeard(test::FrontendWorld& fw) { return fw.component<AudioSource>("SoundManager").effectiveVolume(); }
// Writes the line n times, each on its own row, since the play script takes one command per row.
std::string repeat(const std::string& line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line + "\n";
  return s;
}

TEST(SoundSettingsTest, VolumesAreHeardAtOnceScaleTheScreensChoiceAndComeBackAtTheNextStart) {
  test::TempDir data;
  {
    test::FrontendWorld fw(data.path());
    fw.bootInto("Menu");
    EXPECT_FLOAT_EQ(musicHeard(), 1.f) << "a first start plays at full loudness";
    // Each click takes off 5 points: four bring the music from 100 to 80, and ten bring the
    // effects to 50.
    fw.play("click SoundControlsButton\n" + repeat("click MusicDown", 4) + repeat("click EffectsDown", 10));
    EXPECT_EQ(fw.pref("MusicVolume"), 80);
    EXPECT_EQ(fw.pref("EffectsVolume"), 50);
    EXPECT_NEAR(musicHeard(), 0.8f, 1e-4f);
    EXPECT_NEAR(effectsHeard(fw), 0.5f, 1e-4f);
    EXPECT_EQ(fw.component<Text>("SoundControls/SoundPanel/Window/MusicValue").text, "80 %");
  }
  test::FrontendWorld fw(data.path());
  // Only boots, without opening the menu, so the volume has to be restored by the start itself and
  // not by the panel.
  fw.boot();
  EXPECT_NEAR(musicHeard(), 0.8f, 1e-4f) << "restored before the splash's first song";
  // The quiet music of play stays quiet relative to the setting.
  MusicManager::instance->source().setVolume(0.2f);
  // 0.2 from the screen times 0.8 from the setting gives 0.16.
  EXPECT_NEAR(musicHeard(), 0.16f, 1e-4f);
  EXPECT_FLOAT_EQ(MusicManager::instance->source().volume, 0.2f) << "the screen's own value is kept";

  fw.world.load("Menu");
  fw.play("click SoundControlsButton\nclick MuteButton");
  // Muting has its own key, so the stored volumes are not overwritten and can come back.
  EXPECT_EQ(fw.pref("SoundMuted"), 1);
  EXPECT_FLOAT_EQ(musicHeard(), 0.f);
  EXPECT_FLOAT_EQ(effectsHeard(fw), 0.f);
  fw.play("click MuteButton");
  // The source still holds the 0.2 set above, so the same product of 0.16 returns.
  EXPECT_NEAR(musicHeard(), 0.16f, 1e-4f) << "unmuting brings back the setting, not full loudness";
}

TEST(SoundSettingsTest, TheBackKeyClosesTheTopMostPanelBeforeTheMenuAsksToQuit) {
  test::FrontendWorld fw;
  fw.bootInto("Menu");
  // The controls panel opens on top of the sound panel, so two panels lie over the menu.
  fw.play("frames 1\nclick SoundControlsButton\nclick ControlsButton");
  const PopUpManager& popUps = *PopUpManager::instance;
  struct Step {
    bool controls, sound, quitAsked;
  };
  // One row for each press of the back key: the first closes the controls, the second the sound
  // panel, and only the third reaches the menu's question.
  const Step steps[] = {{false, true, false}, {false, false, false}, {false, false, true}};
  for (const Step& s : steps) {
    fw.play("key back\nframes 1");
    EXPECT_EQ(fw.shown("SoundControls/ControlsPanel"), s.controls);
    EXPECT_EQ(fw.shown("SoundControls/SoundPanel"), s.sound);
    EXPECT_EQ(popUps.popUpCanvas->activeInHierarchy(), s.quitAsked);
  }
  EXPECT_EQ(fw.scene(), "Menu");
}

class ControlSettingsTest : public ::testing::Test {
 protected:
  void open(test::FrontendWorld& fw) {
    fw.bootInto("Menu");
    fw.play("frames 1\nclick SoundControlsButton\nclick ControlsButton");
  }
  // The name gives the action's row first and then its slot, so Slot4_0 is the first slot of the
  // hit action.
  static std::string slotText(test::FrontendWorld& fw, int action, int slot) {
    return fw.component<Text>("SoundControls/ControlsPanel/Window/Slot" + std::to_string(action) + "_" +
                              std::to_string(slot) + "/Label")
        .text;
  }
  static constexpr int kHit = 4;  // the row of the hit action
  // GoogleTest builds a new fixture for each test, so the folder starts empty for each one yet
  // outlasts the worlds made inside it.
  test::TempDir data;
};

TEST_F(ControlSettingsTest, AListeningSlotTakesTheNextKeyOfItsKind) {
  struct Case {
    const char* name;
    int slot;
    const char* keys;  // pressed one frame apart
    const char* bound;
    bool stillListening;
  };
  // A refused or abandoned key leaves the default, Space in slot 0 and Pad_X in slot 2. Only a key
  // of the wrong kind keeps the slot listening; Escape and Delete both end it.
  const Case cases[] = {
      {"a key for a keyboard slot", 0, "H", "H", false},
      {"a controller button for the controller slot", 2, "Pad_B", "Pad_B", false},
      {"a controller button is no keyboard key", 0, "Pad_B", "Space", true},
      {"a key is no controller button", 2, "H", "Pad_X", true},
      {"Escape gives up", 0, "Escape", "Space", false},
      {"Delete frees the slot", 0, "Delete", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made without the shared folder, so no binding carries over from one case to the next.
    test::FrontendWorld fw;
    open(fw);
    // A frame passes after the click, so that the slot is already listening when the key arrives.
    fw.play("click Slot4_" + std::to_string(c.slot) + "\nframes 1\nkey " + c.keys + "\nframes 1");
    const auto slot = static_cast<InputBindings::Slot>(c.slot);
    EXPECT_EQ(fw.world.input.bindings().key("Hit", slot), c.bound);
    EXPECT_EQ(fw.component<ControlSettings>("SoundControls").listening(), c.stillListening);
    EXPECT_TRUE(fw.shown("SoundControls/ControlsPanel")) << "Escape while listening only gives up";
  }
}

TEST_F(ControlSettingsTest, ABindingIsStoredMarkedWhenItCollidesRestoredAtTheNextStartAndReset) {
  {
    test::FrontendWorld fw(data.path());
    open(fw);
    EXPECT_FALSE(fw.shown("SoundControls/ControlsPanel/Window/Conflict"));
    fw.play("click Slot4_1\nframes 1\nkey W\nframes 1");  // W also moves forward
    EXPECT_EQ(fw.world.prefs.getText(ControlSettings::storeKey("Hit", InputBindings::Key2)), "W");
    EXPECT_TRUE(fw.shown("SoundControls/ControlsPanel/Window/Conflict"));
    const ControlSettings& c = fw.component<ControlSettings>("SoundControls");
    // Both sides of the collision are marked, the new slot and the one that already had W, while
    // the hit action's other slot keeps its normal colour.
    EXPECT_EQ(fw.component<Text>("SoundControls/ControlsPanel/Window/Slot4_1/Label").color, c.conflictColor);
    EXPECT_EQ(fw.component<Text>("SoundControls/ControlsPanel/Window/Slot0_0/Label").color, c.conflictColor);
    EXPECT_EQ(fw.component<Text>("SoundControls/ControlsPanel/Window/Slot4_0/Label").color, c.keyColor);
    // Leaves an empty binding in the store for the next start to find.
    fw.play("click Slot4_0\nframes 1\nkey Delete\nframes 1");
  }
  {
    test::FrontendWorld fw(data.path());
    fw.boot();
    const InputBindings& b = fw.world.input.bindings();
    EXPECT_EQ(b.key("Hit", InputBindings::Key2), "W");
    // An empty stored text must be told apart from no entry at all, or the default Space would
    // return.
    EXPECT_EQ(b.key("Hit", InputBindings::Key1), "") << "a freed slot stays free";
    EXPECT_EQ(b.key("Hit", InputBindings::Pad), "Pad_X") << "untouched slots keep the default";
    fw.world.load("Menu");
    // The reset acts on the live bindings at once, so the same reference shows Space again without
    // a restart.
    fw.play("frames 1\nclick SoundControlsButton\nclick ControlsButton\nclick ResetButton");
    EXPECT_EQ(b.key("Hit", InputBindings::Key1), "Space");
    EXPECT_EQ(slotText(fw, kHit, 0), "Space");
    EXPECT_FALSE(fw.shown("SoundControls/ControlsPanel/Window/Conflict"));
  }
  // A third start proves that the reset was stored too. Otherwise W would come back in the second
  // slot, which is empty by default.
  test::FrontendWorld fw(data.path());
  fw.boot();
  EXPECT_EQ(fw.world.input.bindings().key("Hit", InputBindings::Key2), "");
}

}  // namespace
}  // namespace wt
