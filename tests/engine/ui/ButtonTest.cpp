// Buttons: a tap, a shortcut key and the script's `click` all click a visible, uncovered,
// interactable button once, and never one that is hidden, covered or not interactable.
#include <gtest/gtest.h>

#include "engine/scene/Dump.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "UiTestWorld.h"

namespace wt {
namespace {

// Six buttons in a row, 200 reference pixels apart, each reporting its number when clicked.
// "Cover" (a later sibling) lies over "Covered"; the "Popup" canvas, first in the file but
// sorted above the HUD, lies over "UnderPopup".
const char* const kScene = R"({"objects": [
  {"name": "Logic", "components": [{"type": "ClickCounter"}]},
  {"name": "Popup", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
    {"name": "PopupPanel", "components": [{"type": "UiRect", "position": [500, 0], "size": [180, 120]}, {"type": "Panel"}]},
    {"name": "PopupClose", "components": [{"type": "UiRect", "position": [500, 200], "size": [80, 40]}, {"type": "Button"}]}
  ]},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Open", "components": [
      {"type": "UiRect", "position": [-500, 0], "size": [160, 60]}, {"type": "Image"},
      {"type": "Button", "shortcut": "Pad_A F1", "onClick": [{"object": "Logic", "component": "ClickCounter", "op": "CountWith", "arg": 1}]}],
     "children": [{"name": "OpenLabel", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                                                     {"type": "Text", "text": "Open"}]}]},
    {"name": "Hidden", "active": false, "components": [
      {"type": "UiRect", "position": [-300, 0], "size": [160, 60]}, {"type": "Image"},
      {"type": "Button", "shortcut": "F2", "onClick": [{"object": "Logic", "component": "ClickCounter", "op": "CountWith", "arg": 2}]}]},
    {"name": "ClosedPanel", "active": false, "children": [
      {"name": "InClosedPanel", "components": [
        {"type": "UiRect", "position": [-100, 0], "size": [160, 60]}, {"type": "Image"},
        {"type": "Button", "shortcut": "F3", "onClick": [{"object": "Logic", "component": "ClickCounter", "op": "CountWith", "arg": 3}]}]}]},
    {"name": "Covered", "components": [
      {"type": "UiRect", "position": [100, 0], "size": [160, 60]}, {"type": "Image"},
      {"type": "Button", "shortcut": "F4", "onClick": [{"object": "Logic", "component": "ClickCounter", "op": "CountWith", "arg": 4}]}]},
    {"name": "Locked", "components": [
      {"type": "UiRect", "position": [300, 0], "size": [160, 60]}, {"type": "Image"},
      {"type": "Button", "interactable": false, "shortcut": "F5",
       "onClick": [{"object": "Logic", "component": "ClickCounter", "op": "CountWith", "arg": 5}]}]},
    {"name": "UnderPopup", "components": [
      {"type": "UiRect", "position": [500, 0], "size": [160, 60]}, {"type": "Image"},
      {"type": "Button", "shortcut": "F6", "onClick": [{"object": "Logic", "component": "ClickCounter", "op": "CountWith", "arg": 6}]}]},
    {"name": "Cover", "components": [{"type": "UiRect", "position": [100, 0], "size": [200, 100]}, {"type": "Panel"}]}
  ]}]})";

// Turns a button's place in the row into a pointer position. The scene measures from the canvas
// centre, which is at (640, 360) here, so column 0 is at x = 640 - 500 = 140 and column 3 at 740.
// It must follow the "position" values in kScene.
glm::vec2 centreOf(int column) { return {640.f + (-500.f + 200.f * static_cast<float>(column)), 360.f}; }

// caseName uses these values as indexes into its own list of names, so the two must keep the same
// order.
enum class Way { Tap, Shortcut, Script };

// The column stands for more than a place: the button's function key and the number its listener
// reports are both column + 1. The name is the scene object's name, used for the script's click
// and looked for in the trace.
struct ButtonCase {
  const char* name;
  int column;
  bool clicked;
  const char* reason;  // why it is not clicked; nullptr when it is
};

// GoogleTest finds these overloads by the argument's type. Without them it would print a parameter
// as raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(Way w, std::ostream* os) { *os << (w == Way::Tap ? "Tap" : w == Way::Shortcut ? "Shortcut" : "Script"); }

// Two ways to be hidden and two to be covered: the button's own "active" or its parent's, and a
// later sibling or a canvas with a higher sortOrder.
const ButtonCase kCases[] = {
    {"Open", 0, true, nullptr},          {"Hidden", 1, false, "hidden"},         {"InClosedPanel", 2, false, "hidden"},
    {"Covered", 3, false, "covered"},    {"Locked", 4, false, "not interactable"}, {"UnderPopup", 5, false, "covered"},
};

// Each pair of button and way gets its own world, so the counter and the trace start empty and
// exact counts can be expected.
class ButtonTest : public ::testing::TestWithParam<std::tuple<ButtonCase, Way>> {
 protected:
  void SetUp() override {
    ui.world.loadText(kScene);
    ui.world.frames(1);
    counter = ui.world.component<test::ClickCounter>("Logic");
    // A fatal failure in SetUp makes GoogleTest skip the test body, which uses this pointer
    // unchecked.
    ASSERT_TRUE(counter);
  }
  test::UiTestWorld ui;
  test::ClickCounter* counter = nullptr;
};

TEST_P(ButtonTest, OnlyAVisibleUncoveredInteractableButtonIsClicked) {
  // The same button is tried in three ways, and the expected number of clicks does not depend on
  // the way. Only the report of an ignored click does.
  const auto& [c, way] = GetParam();
  const std::string shortcut = "F" + std::to_string(c.column + 1);
  switch (way) {
    case Way::Tap:
      ui.tap(centreOf(c.column));
      break;
    case Way::Shortcut:
      ui.frameWithKey("F" + std::to_string(c.column + 1));
      break;
    case Way::Script:
      ui.startScript(std::string("click ") + c.name + "\n");
      ui.world.frames(3);
      EXPECT_TRUE(ui.script->finished());
      // Holds for the buttons that must not be clicked as well: a refused click is traced, but it
      // does not fail the script.
      EXPECT_FALSE(ui.script->failed());
      break;
  }
  ui.world.frames(1);

  EXPECT_EQ(counter->clicks, c.clicked ? 1 : 0);
  if (c.clicked) {
    EXPECT_EQ(counter->lastArg, c.column + 1);
  }
  const auto clicks = ui.traced("click");
  // Fatal, because the lines below index the first entry.
  ASSERT_EQ(clicks.size(), c.clicked ? 1u : 0u);
  if (c.clicked) {
    EXPECT_EQ(clicks[0]["object"], c.name);
  }

  // A tap cannot tell which hidden or covered button it was meant for; a key or the script can
  // say it about every button that is there to see.
  const bool reported = !c.clicked && (way == Way::Script || (way == Way::Shortcut && std::string(c.reason) != "hidden") ||
                                       std::string(c.reason) == "not interactable");
  // By way, the reported buttons are: for a tap, Locked alone; for a shortcut, Covered, Locked and
  // UnderPopup; for the script, all five that are not clicked. The reason is null for Open, and
  // testing c.clicked first keeps it from being turned into a string.
  const auto ignored = ui.traced("click-ignored");
  ASSERT_EQ(ignored.size(), reported ? 1u : 0u);
  if (reported) {
    EXPECT_EQ(ignored[0]["object"], c.name);
    EXPECT_EQ(ignored[0]["reason"], c.reason);
  }
}

// Gives names such as "OpenTap". GoogleTest needs them unique and made of letters, digits or
// underscores, so the names in kCases must have no spaces.
std::string caseName(const ::testing::TestParamInfo<std::tuple<ButtonCase, Way>>& info) {
  static const char* const kWays[] = {"Tap", "Shortcut", "Script"};
  return std::string(std::get<0>(info.param).name) + kWays[static_cast<int>(std::get<1>(info.param))];
}

// Six buttons in three ways make 18 tests.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonTest,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Way::Tap, Way::Shortcut, Way::Script)),
                         caseName);

// The same scene without parameters, for tests that follow the button "Open" through several
// frames.
class ButtonPressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui.world.loadText(kScene);
    ui.world.frames(1);
    counter = ui.world.component<test::ClickCounter>("Logic");
    open = ui.world.component<Button>("Open");
    ASSERT_TRUE(counter && open);
  }
  test::UiTestWorld ui;
  test::ClickCounter* counter = nullptr;
  Button* open = nullptr;
};

TEST_F(ButtonPressTest, ClicksOnlyWhenPressAndReleaseLandOnTheSameButton) {
  using K = PointerEvent::Kind;
  // The buttons are 60 high, so 200 away is well clear of "Open", and nothing else in the scene
  // lies there.
  const glm::vec2 on = centreOf(0), off = centreOf(0) + glm::vec2(0, 200);

  // The last number is the pointer's id, which tells the fingers apart further down.
  ui.frameWith({{K::Down, on, 0}});
  EXPECT_TRUE(open->pressed());
  EXPECT_EQ(open->tint(), open->pressedColor);  // the Image shows the pressed look
  EXPECT_EQ(ui.world.component<UiImage>("Open")->placement().tint, open->pressedColor);
  ui.frameWith({{K::Move, off, 0}, {K::Up, off, 0}});  // dragged off before letting go
  EXPECT_FALSE(open->pressed());
  // The whole gesture arrives in one frame, so the events must be taken in order. Looking only at
  // where the pointer ended would give a click.
  ui.frameWith({{K::Down, off, 0}, {K::Move, on, 0}, {K::Up, on, 0}});  // began elsewhere
  EXPECT_EQ(counter->clicks, 0);

  // Hidden between press and release.
  ui.frameWith({{K::Down, on, 0}});
  // The release comes at the right place but while the button is inactive, which must cancel the
  // press. Activating it again afterwards does not bring the click back.
  open->object().setActive(false);
  ui.frameWith({{K::Up, on, 0}});
  open->object().setActive(true);
  EXPECT_EQ(counter->clicks, 0);

  // Two fingers: only the one that pressed the button clicks it, in the frame it lets go.
  ui.frameWith({{K::Down, on, 1}, {K::Down, off, 2}, {K::Up, off, 2}});
  EXPECT_EQ(counter->clicks, 0);
  ui.frameWith({{K::Up, on, 1}});
  EXPECT_EQ(counter->clicks, 1);
}

TEST_F(ButtonPressTest, RunTimeListenersFollowTheBoundOnesAndGoWithTheirOwner) {
  std::vector<std::string> calls;
  SceneObject* ownerObject = ui.world.runtime.createObject("Owner");
  auto* owner = ownerObject->add<test::ClickCounter>();
  // The text shows the order: the listener from the file has already raised the count to 1 when
  // this one runs.
  open->addListener([&] { calls.push_back("code, clicks so far " + std::to_string(counter->clicks)); });
  // The second argument ties the listener to a component, and destroying that component's object
  // removes it.
  open->addListener([&] { calls.push_back("owned"); }, owner);
  ui.tap(centreOf(0));
  EXPECT_EQ(calls, (std::vector<std::string>{"code, clicks so far 1", "owned"}));

  ui.world.runtime.destroyNow(ownerObject);
  calls.clear();
  ui.tap(centreOf(0));
  EXPECT_EQ(calls, (std::vector<std::string>{"code, clicks so far 2"}));
  // Counts the listeners added at run time. The one from the file still runs, as the 2 above
  // shows, but is not included.
  EXPECT_EQ(open->listenerCount(), 1u);
}

TEST_F(ButtonPressTest, TheScriptsNextClickSeesWhatTheLastOneDid) {
  SceneObject* popup = ui.world.find("Popup");
  // PopupClose has no onClick in the file and lies outside PopupPanel, so the script can click it
  // and this listener is all it does.
  ui.world.component<Button>("PopupClose")->addListener([&] { popup->setActive(false); });
  // UnderPopup is covered until the first click closes the popup. If both commands were judged by
  // the state at the start, the second would be ignored as "covered".
  ui.startScript("click PopupClose\nclick UnderPopup\n");
  ui.world.frames(6);
  EXPECT_TRUE(ui.script->finished());
  EXPECT_EQ(counter->lastArg, 6);
  EXPECT_TRUE(ui.traced("click-ignored").empty());
}

// A wrong name is a mistake in the script, so it fails the run, while a button that cannot be
// clicked just now is merely ignored. "Logic" does exist, but it has no Button.
TEST(ClickCommandTest, FailsOnlyForANameThatIsNoButton) {
  const std::pair<const char*, const char*> cases[] = {{"NoSuchThing", "no object named \"NoSuchThing\""},
                                                       {"Logic", "\"Logic\" is not a button"}};
  for (const auto& [name, reason] : cases) {
    test::UiTestWorld ui;  // a failed command ends the run
    ui.world.loadText(kScene);
    ui.startScript(std::string("click ") + name + "\n");
    ui.world.frames(1);
    EXPECT_TRUE(ui.script->failed()) << name;
    const auto errors = ui.traced("script-error");
    ASSERT_EQ(errors.size(), 1u) << name;
    EXPECT_EQ(errors[0]["reason"], reason);
  }
}

TEST_F(ButtonPressTest, TheDumpShowsWhatThePlayerSees) {
  const nlohmann::json dump = dumpWorld(ui.world.runtime);
  // Finds a component by its object's name and its type. When there is none it returns a null
  // value, whose members compare unequal to what is expected, so the check fails without a crash.
  auto component = [&](const std::string& object, const std::string& type) {
    for (const auto& o : dump["objects"]) {
      if (o["name"] != object) continue;
      for (const auto& c : o["components"]) {
        if (c["type"] == type) return c;
      }
    }
    return nlohmann::json();
  };
  EXPECT_EQ(component("OpenLabel", "Text")["text"], "Open");
  EXPECT_EQ(component("OpenLabel", "Text")["visible"], true);
  // The scene gives no fillAmount, so this is the default.
  EXPECT_EQ(component("Open", "Image")["fillAmount"], 1.0);
  EXPECT_EQ(component("Locked", "Button")["interactable"], false);
  // Inactive objects are in the dump as well, marked as not visible instead of being left out.
  EXPECT_EQ(component("Hidden", "Button")["visible"], false);
}

}  // namespace
}  // namespace wt
