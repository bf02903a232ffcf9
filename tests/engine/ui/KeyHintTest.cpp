// A key hint names the action's key for the device in use and follows a rebinding at once.
#include <gtest/gtest.h>

#include "engine/ui/KeyHint.h"
#include "engine/ui/Text.h"
#include "UiTestWorld.h"

namespace wt {
namespace {

const char* const kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "HitHint", "components": [{"type": "UiRect", "size": [200, 40]}, {"type": "Text", "text": "?"},
                                        {"type": "KeyHint", "action": "Hit"}]}
  ]}]})";

TEST(KeyHintTest, NamesTheKeyOfTheDeviceInUseAndFollowsRebinding) {
  test::UiTestWorld u;
  u.world.loadText(kScene);
  InputState& in = u.world.input;
  struct Case {
    const char* name;
    InputDevice device;
    const char* key1;
    const char* pad;
    const char* shown;
  };
  const Case cases[] = {
      {"touch shows both", InputDevice::Touch, "Space", "Pad_X", "Space (X)"},
      {"keyboard", InputDevice::Keyboard, "Space", "Pad_X", "Space"},
      {"controller, without its prefix", InputDevice::Controller, "Space", "Pad_X", "X"},
      {"rebound key", InputDevice::Keyboard, "H", "Pad_X", "H"},
      {"first slot free: the second key", InputDevice::Keyboard, "", "Pad_X", "Enter"},
      {"touch with no controller button", InputDevice::Touch, "H", "", "H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    in.setDevice(c.device);
    in.bindings().bind("Hit", InputBindings::Key1, c.key1);
    in.bindings().bind("Hit", InputBindings::Key2, "Enter");
    in.bindings().bind("Hit", InputBindings::Pad, c.pad);
    u.world.frames(1);
    EXPECT_EQ(u.world.component<Text>("HitHint")->text, c.shown);
  }
}

}  // namespace
}  // namespace wt
