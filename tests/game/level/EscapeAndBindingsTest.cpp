// Desktop habits in the level: the back key (Escape, the controller's back) pauses, resumes
// from the pause panel and closes the top-most panel or pop-up first; the controller's Start
// pauses and resumes; losing the window's focus pauses; the action keys follow the bindings; the
// menu focus walks only a panel that covers the joystick.
#include "LevelFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputState.h"
#include "engine/ui/UiElement.h"
#include "game/audio/MusicManager.h"
#include "game/level/GameUIControl.h"
#include "game/level/LevelManager.h"

namespace wt::test {
namespace {

constexpr int kStory5 = 4;

// Presses keys as the windowed platform does: the key by name, and back when bound to it.
class KeyFeed : public Subsystem {
 public:
  explicit KeyFeed(InputState& input) : input_(input) {}
  void press(std::string key) { queued_.push_back(std::move(key)); }
  void loseFocus() { focus_ = true; }
  void input() override {
    for (const std::string& k : queued_) {
      if (input_.bindings().isBound(InputBindings::kBack, k)) input_.pressBack();
      input_.pressKey(k);
    }
    queued_.clear();
    if (focus_) input_.loseFocus();
    focus_ = false;
  }

 private:
  InputState& input_;
  std::vector<std::string> queued_;
  bool focus_ = false;
};

class EscapeAndBindingsTest : public LevelFixture {
 protected:
  void SetUp() override {
    world.runtime.removeSubsystem(ui.get());
    world.runtime.addSubsystem(&keys);
    world.runtime.addSubsystem(ui.get());
    startLevel(kStory5);
  }
  void TearDown() override { world.runtime.removeSubsystem(&keys); }
  void press(const std::string& key) {
    keys.press(key);
    frames(1);
  }
  bool paused() { return shown("UI/PauseContainer") && timeScale() == 0.f; }
  KeyFeed keys{world.input};
};

TEST_F(EscapeAndBindingsTest, BackPausesResumesAndClosesTheTopMostPanelFirst) {
  struct Case {
    const char* name;
    bool store, popup, paused;
    bool storeAfter, popupAfter, pausedAfter;
  };
  const Case cases[] = {
      {"playing: pauses", false, false, false, false, false, true},
      {"paused: resumes", false, false, true, false, false, false},
      {"store open: closes it, play goes on", true, false, false, false, false, false},
      {"a message over the store: closes the message only", true, true, false, true, false, false},
  };
  for (const char* key : {"Escape", "Pad_Back"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(key) + ": " + c.name);
      if (c.paused != paused()) ASSERT_TRUE(click(c.paused ? "PauseButton" : "ResumeButton"));
      if (c.store) ASSERT_TRUE(click("StoreButton"));
      object("UI/InGamePopup").setActive(c.popup);
      frames(1);
      press(key);
      EXPECT_EQ(shown("UI/StoreContainer"), c.storeAfter);
      EXPECT_EQ(shown("UI/InGamePopup"), c.popupAfter);
      EXPECT_EQ(paused(), c.pausedAfter);
      object("UI/InGamePopup").setActive(false);
      if (shown("UI/StoreContainer")) ASSERT_TRUE(click("StoreCloseButton"));
    }
  }
}

TEST_F(EscapeAndBindingsTest, StartAndFocusLossPause) {
  press("Pad_Start");
  EXPECT_TRUE(paused());
  press("Pad_Start");
  EXPECT_FALSE(paused());

  keys.loseFocus();
  frames(1);
  EXPECT_TRUE(paused());
  const int song = MusicManager::instance->currentSong;
  keys.loseFocus();  // already paused: nothing more happens
  frames(1);
  EXPECT_TRUE(paused());
  EXPECT_EQ(MusicManager::instance->currentSong, song);
}

TEST_F(EscapeAndBindingsTest, ARebindingChangesWhichKeyHits) {
  press("Q");  // a tool in the hand, so the hit button shows
  frames(80);
  ASSERT_TRUE(shown("UI/HUD/HitButton"));
  world.input.bindings().bind("Hit", InputBindings::Key1, "H");
  press("Space");
  EXPECT_FALSE(hud().IsHitting) << "the old key no longer hits";
  press("H");
  EXPECT_TRUE(hud().IsHitting);
}


// While the joystick steers, the arrows, the d-pad and Enter are the player's: no focus shows
// and nothing is clicked. Under the pause panel they walk its buttons and Enter resumes.
TEST_F(EscapeAndBindingsTest, TheFocusOnlyWalksAPanelThatCoversTheJoystick) {
  auto focusedName = [&]() -> std::string {
    const UiElement* e = ui->focused();
    return e ? e->object().name() : "";
  };
  for (const char* key : {"Down", "Pad_Down", "Tab", "Return"}) press(key);
  EXPECT_EQ(focusedName(), "");
  EXPECT_FALSE(paused());

  press("Escape");
  ASSERT_TRUE(paused());
  press("Down");
  EXPECT_EQ(focusedName(), "ResumeButton");
  press("Down");
  EXPECT_EQ(focusedName(), "ReplayButton");
  press("Up");
  press("Return");
  EXPECT_FALSE(paused());
  EXPECT_EQ(fadeTarget(), "") << "resumed, not replayed";
}

}  // namespace
}  // namespace wt::test
