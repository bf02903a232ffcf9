// The back key clicks the top-most back-key button a tap could click, and only that one; the
// screen's own back habit sees the key only when no such button took it. Losing the window's
// focus clicks the buttons marked for it. A key bound to a button's action clicks it.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "UiTestWorld.h"

namespace wt {
namespace {

// A HUD pause button under a pause panel with a resume button, and a store panel with its
// close button; every button reports its number.
const char* const kScene = R"({"objects": [
  {"name": "Logic", "components": [{"type": "ClickCounter"}]},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Pause", "components": [
      {"type": "UiRect", "position": [-500, 0], "size": [100, 60]}, {"type": "Image"},
      {"type": "Button", "backKey": true, "clickOnFocusLoss": true, "action": "Pause",
       "onClick": [{"object": "Logic", "component": "ClickCounter", "op": "CountWith", "arg": 1}]}]},
    {"name": "Plain", "components": [
      {"type": "UiRect", "position": [-300, 0], "size": [100, 60]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"object": "Logic", "component": "ClickCounter", "op": "CountWith", "arg": 9}]}]},
    {"name": "Store", "active": false, "components": [{"type": "UiRect", "position": [300, 0], "size": [300, 200]}, {"type": "Panel"}], "children": [
      {"name": "StoreClose", "components": [
        {"type": "UiRect", "position": [0, 0], "size": [80, 40]}, {"type": "Image"},
        {"type": "Button", "backKey": true, "onClick": [{"object": "Logic", "component": "ClickCounter", "op": "CountWith", "arg": 2}]}]}]},
    {"name": "PausePanel", "active": false, "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, {"type": "Panel"}], "children": [
      {"name": "Resume", "components": [
        {"type": "UiRect", "position": [0, 0], "size": [200, 60]}, {"type": "Image"},
        {"type": "Button", "backKey": true, "action": "Pause",
         "onClick": [{"object": "Logic", "component": "ClickCounter", "op": "CountWith", "arg": 3}]}]}]}
  ]}]})";

class BackKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    u.world.loadText(kScene);
    u.world.frames(1);
    counter = u.world.component<test::ClickCounter>("Logic");
  }
  // One frame with `key NAME` in its input step; returns the number clicked (-1: none) and
  // whether the back key was still there for the scene's own components.
  std::pair<int, bool> press(const std::string& key) {
    counter->lastArg = -1;
    u.startScript("key " + key + "\n");
    bool backLeft = false;
    u.world.frames(1);
    backLeft = u.world.input.backKeyDown();
    return {counter->lastArg, backLeft};
  }
  SceneObject& hudChild(const std::string& name) { return *u.world.find("HUD")->findChild(name); }
  test::UiTestWorld u;
  test::ClickCounter* counter = nullptr;
};

TEST_F(BackKeyTest, TheTopMostClickableBackButtonTakesTheKey) {
  struct Case {
    const char* name;
    bool store, paused;
    int clicked;
  };
  const Case cases[] = {
      {"nothing open: pause", false, false, 1},
      {"store open: its close, drawn over the pause button", true, false, 2},
      {"paused: resume; the pause button is covered", false, true, 3},
      {"paused over the store: resume", true, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hudChild("Store").setActive(c.store);
    hudChild("PausePanel").setActive(c.paused);
    u.world.frames(1);
    const auto [clicked, backLeft] = press("back");
    EXPECT_EQ(clicked, c.clicked);
    EXPECT_FALSE(backLeft) << "a screen would act on the same press twice";
  }
}

TEST_F(BackKeyTest, WithNoBackButtonClickableTheScreenKeepsTheKey) {
  hudChild("Pause").setActive(false);
  u.world.frames(1);
  const auto [clicked, backLeft] = press("Escape");  // bound to the back action
  EXPECT_EQ(clicked, -1);
  EXPECT_TRUE(backLeft);
}

TEST_F(BackKeyTest, ListeningForABindingSilencesBackActionsAndShortcuts) {
  u.world.input.setListening(true);
  EXPECT_EQ(press("back").first, -1);
  EXPECT_EQ(press("P").first, -1);
  u.world.input.setListening(false);
  EXPECT_EQ(press("P").first, 1);
}

TEST_F(BackKeyTest, ActionsFollowTheirBindings) {
  EXPECT_EQ(press("Pad_Start").first, 1);
  u.world.input.bindings().bind("Pause", InputBindings::Pad, "Pad_Y");
  EXPECT_EQ(press("Pad_Start").first, -1);
  EXPECT_EQ(press("Pad_Y").first, 1);
}

TEST_F(BackKeyTest, LosingTheFocusClicksOnlyTheMarkedButtonAndOnlyIfItCouldBeTapped) {
  struct Fed : Subsystem {
    InputState& in;
    bool lose = false;
    explicit Fed(InputState& i) : in(i) {}
    void input() override {
      if (lose) in.loseFocus();
      lose = false;
    }
  } fed{u.world.input};
  u.world.runtime.removeSubsystem(&u.ui);
  u.world.runtime.addSubsystem(&fed);
  u.world.runtime.addSubsystem(&u.ui);

  fed.lose = true;
  u.world.frames(1);
  EXPECT_EQ(counter->clicks, 1);
  EXPECT_EQ(counter->lastArg, 1);

  hudChild("PausePanel").setActive(true);  // already paused: the pause button is covered
  u.world.frames(1);
  fed.lose = true;
  u.world.frames(1);
  EXPECT_EQ(counter->clicks, 1);
  u.world.runtime.removeSubsystem(&fed);
}

}  // namespace
}  // namespace wt
