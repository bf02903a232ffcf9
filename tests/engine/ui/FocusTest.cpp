// The keyboard and controller focus: it moves to the nearest reachable element in the pushed
// direction, Enter / Space / A click what it is on and left / right step a slider; keys that a
// reachable button takes as its shortcut keep their meaning, a steering joystick keeps the
// movement keys, and a pointer press hides the highlight.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "UiTestWorld.h"

namespace wt {
namespace {

Rect box(float x, float y, float w = 100.f, float h = 40.f) { return {x, y, w, h}; }

TEST(FocusTest, TheNearestElementTowardThePushWins) {
  struct Case {
    const char* name;
    std::vector<Rect> rects;
    int from;
    glm::vec2 direction;
    int expected;
  };
  const Case cases[] = {
      {"grid: right", {box(0, 0), box(200, 0), box(0, 100), box(200, 100)}, 0, {1, 0}, 1},
      {"grid: down", {box(0, 0), box(200, 0), box(0, 100), box(200, 100)}, 1, {0, 1}, 3},
      {"grid: left from the far corner", {box(0, 0), box(200, 0), box(0, 100), box(200, 100)}, 3, {-1, 0}, 2},
      {"nothing that way: stays", {box(0, 0), box(200, 0)}, 1, {1, 0}, 1},
      {"level with it is not up", {box(0, 0), box(200, 0)}, 0, {0, -1}, 0},
      // A wide button below a row of two: both in its column; the nearer centre wins.
      {"the row's own column before a nearer diagonal", {box(0, 0), box(120, 60), box(0, 300)}, 0, {0, 1}, 2},
      {"off every column: the least sideways", {box(0, 0), box(170, 100), box(130, 100)}, 0, {0, 1}, 2},
      {"far more sideways than ahead is not that way", {box(800, 600), box(1000, 0)}, 0, {1, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UiFocus::nearestToward(c.rects, c.from, c.direction), c.expected);
  }
  // Tab: row by row, wrapping; a slightly lower neighbour is still the same row.
  const std::vector<Rect> rows = {box(200, 4), box(0, 0), box(0, 100)};
  EXPECT_EQ(UiFocus::nextInReadingOrder(rows, -1), 1);
  EXPECT_EQ(UiFocus::nextInReadingOrder(rows, 1), 0);
  EXPECT_EQ(UiFocus::nextInReadingOrder(rows, 0), 2);
  EXPECT_EQ(UiFocus::nextInReadingOrder(rows, 2), 1);
}

// A menu: Play (Enter's shortcut) above a row of Settings and Quit, a volume slider below them,
// a locked button and, under a small panel, a covered one. `Music` is clicked by the Right key.
const char* const kMenu = R"({"objects": [
  {"name": "Logic", "components": [{"type": "ClickCounter"}]},
  {"name": "Menu", "components": [{"type": "Canvas"}], "children": [
    {"name": "Play", "components": [
      {"type": "UiRect", "position": [0, -200], "size": [300, 80]}, {"type": "Image"},
      {"type": "Button", "shortcut": "Return", "onClick": [{"object": "Logic", "component": "ClickCounter", "op": "CountWith", "arg": 1}]}]},
    {"name": "Settings", "components": [
      {"type": "UiRect", "position": [-150, -60], "size": [200, 60]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"object": "Logic", "component": "ClickCounter", "op": "CountWith", "arg": 2}]}]},
    {"name": "Quit", "components": [
      {"type": "UiRect", "position": [150, -60], "size": [200, 60]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"object": "Logic", "component": "ClickCounter", "op": "CountWith", "arg": 3}]}]},
    {"name": "Volume", "components": [{"type": "UiRect", "position": [0, 60], "size": [300, 40]}, {"type": "Slider", "value": 0.5}]},
    {"name": "Locked", "components": [
      {"type": "UiRect", "position": [0, 160], "size": [200, 60]}, {"type": "Image"},
      {"type": "Button", "interactable": false, "onClick": [{"object": "Logic", "component": "ClickCounter", "op": "CountWith", "arg": 4}]}]},
    {"name": "Hidden", "components": [
      {"type": "UiRect", "position": [0, 280], "size": [200, 60]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"object": "Logic", "component": "ClickCounter", "op": "CountWith", "arg": 5}]}]},
    {"name": "Cover", "components": [{"type": "UiRect", "position": [0, 280], "size": [400, 100]}, {"type": "Panel"}]},
    {"name": "Music", "active": false, "components": [
      {"type": "UiRect", "position": [500, -200], "size": [100, 60]}, {"type": "Image"},
      {"type": "Button", "shortcut": "Right Pad_Right", "onClick": [{"object": "Logic", "component": "ClickCounter", "op": "CountWith", "arg": 6}]}]}
  ]}]})";

struct MenuRig {
  MenuRig() {
    u.world.loadText(kMenu);
    u.world.frames(1);
    counter = u.world.component<test::ClickCounter>("Logic");
  }
  // Plays the keys (script `key` lines), one frame each.
  void keys(const std::vector<std::string>& names) {
    for (const std::string& k : names) {
      u.startScript("key " + k + "\n");
      u.world.frames(1);
    }
  }
  void stick(float x, float y) {
    u.startScript("stick " + std::to_string(x) + " " + std::to_string(y) + "\n");
    u.world.frames(1);
  }
  std::string focused() const {
    const UiElement* e = u.ui.focused();
    return e ? e->object().name() : "";
  }
  float volume() { return u.world.component<Slider>("Volume")->value; }
  test::UiTestWorld u;
  test::ClickCounter* counter = nullptr;
};

TEST(FocusTest, KeysAndThePadMoveTheFocusAndClickWhatItIsOn) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::string focused;
    int clicked;     // -1: nothing
    float volume;
  };
  const Case cases[] = {
      {"the first push only shows the focus, on the top element", {"Down"}, "Play", -1, 0.5f},
      {"down then right", {"Down", "Down", "Right"}, "Quit", -1, 0.5f},
      {"enter clicks the focus, not the screen's default", {"Down", "Down", "Return"}, "Settings", 2, 0.5f},
      {"space clicks too", {"Down", "Down", "Right", "Space"}, "Quit", 3, 0.5f},
      {"left and right step a focused slider", {"Down", "Down", "Down", "Right", "Right", "Left"}, "Volume", -1, 0.6f},
      {"locked and covered buttons are skipped", {"Down", "Down", "Down", "Down"}, "Volume", -1, 0.5f},
      {"tab goes in reading order", {"Tab", "Tab", "Tab", "Tab"}, "Volume", -1, 0.5f},
      {"the d-pad and A", {"Pad_Down", "Pad_Down", "Pad_Right", "Pad_Left", "Pad_A"}, "Settings", 2, 0.5f},
      {"with no focus shown, enter is the screen's default", {"Return"}, "", 1, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuRig m;
    m.keys(c.keys);
    EXPECT_EQ(m.focused(), c.focused);
    EXPECT_EQ(m.counter->lastArg, c.clicked);
    EXPECT_FLOAT_EQ(m.volume(), c.volume);
  }
}

TEST(FocusTest, TheLeftStickMovesOnePlacePerPush) {
  MenuRig m;
  m.u.world.input.setDevice(InputDevice::Controller);
  m.stick(0, -1);  // down: shows the focus
  EXPECT_EQ(m.focused(), "Play");
  m.u.world.frames(3);  // held: no further move
  EXPECT_EQ(m.focused(), "Play");
  m.stick(0, 0);
  m.stick(0.2f, -0.9f);
  EXPECT_EQ(m.focused(), "Settings");
  m.stick(0, 0);
  m.stick(1, 0);
  EXPECT_EQ(m.focused(), "Quit");

  // The keyboard's movement keys push the stick too; only a controller's stick moves the focus.
  m.stick(0, 0);
  m.u.world.input.setDevice(InputDevice::Keyboard);
  m.stick(-1, 0);
  EXPECT_EQ(m.focused(), "Quit");
}

TEST(FocusTest, AShortcutKeyKeepsItsMeaningAndAPointerHidesTheFocus) {
  MenuRig m;
  m.u.world.find("Menu")->findChild("Music")->setActive(true);
  m.keys({"Down", "Down", "Right"});  // Right is Music's
  EXPECT_EQ(m.focused(), "Settings");
  EXPECT_EQ(m.counter->lastArg, 6);

  m.u.tap(m.u.world.component<Button>("Quit")->placement().centre());
  EXPECT_EQ(m.counter->lastArg, 3);
  EXPECT_EQ(m.focused(), "");
  m.keys({"Return"});
  EXPECT_EQ(m.counter->lastArg, 1) << "hidden, the focus leaves Enter to the screen";
  m.keys({"Down"});
  EXPECT_EQ(m.focused(), "Settings") << "shown again where it was";
}

// A HUD: while the joystick steers, the arrows and the d-pad are the player's; under a pause
// panel that covers it, they move the focus among the panel's buttons.
TEST(FocusTest, NoFocusWhileAJoystickSteers) {
  test::UiTestWorld u;
  u.world.loadText(R"({"objects": [
    {"name": "Logic", "components": [{"type": "ClickCounter"}]},
    {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
      {"name": "Stick", "components": [{"type": "UiRect", "position": [-400, 200], "size": [200, 200]}, {"type": "VirtualJoystick"}]},
      {"name": "PauseButton", "components": [
        {"type": "UiRect", "position": [500, -300], "size": [80, 80]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"object": "Logic", "component": "ClickCounter", "op": "CountWith", "arg": 1}]}]},
      {"name": "PausePanel", "active": false, "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, {"type": "Panel"}], "children": [
        {"name": "Resume", "components": [
          {"type": "UiRect", "position": [0, 0], "size": [200, 60]}, {"type": "Image"},
          {"type": "Button", "onClick": [{"object": "Logic", "component": "ClickCounter", "op": "CountWith", "arg": 2}]}]}]}
    ]}]})");
  u.world.frames(1);
  auto press = [&](const char* key) {
    u.startScript(std::string("key ") + key + "\n");
    u.world.frames(1);
  };
  for (const char* key : {"Down", "Pad_Down", "Tab", "Return", "Pad_A"}) press(key);
  EXPECT_EQ(u.ui.focused(), nullptr);
  EXPECT_EQ(u.world.component<test::ClickCounter>("Logic")->clicks, 0);

  u.world.find("HUD")->findChild("PausePanel")->setActive(true);
  u.world.frames(1);
  press("Pad_Down");
  press("Pad_A");
  EXPECT_EQ(u.world.component<test::ClickCounter>("Logic")->lastArg, 2);
}

}  // namespace
}  // namespace wt
