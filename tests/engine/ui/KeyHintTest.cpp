// A key hint names the action's key for the device in use and follows a rebinding, and the
// player's language, at once.
#include <gtest/gtest.h>

#include "engine/ui/KeyHint.h"
#include "engine/ui/Text.h"
#include "UiTestWorld.h"

namespace wt {
namespace {

// Checks the label a KeyHint writes into the Text on its own object. Both tests load this scene,
// then rebind "Hit" or switch device or language and run a frame before reading the label. The "?"
// is a starting text that no case expects, so a hint that never wrote would fail.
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
  // Key2 is bound to "Enter" in each row, so "Enter" can show up only where Key1 is empty. The
  // brackets belong to touch with a pad button bound: "Space" and "Pad_X" give "Space (X)", while
  // an empty pad leaves plain "H".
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
    // All three slots are bound again for each row because the rows share one world, and a binding
    // would otherwise carry over.
    in.bindings().bind("Hit", InputBindings::Key1, c.key1);
    in.bindings().bind("Hit", InputBindings::Key2, "Enter");
    in.bindings().bind("Hit", InputBindings::Pad, c.pad);
    u.world.frames(1);
    EXPECT_EQ(u.world.component<Text>("HitHint")->text, c.shown);
  }
}

TEST(KeyHintTest, KeysThatAreWordsAreNamedInThePlayersLanguage) {
  test::UiTestWorld u;
  // The table has to be on disk before choose("es") is called. It has no entry for "H", which
  // therefore appears unchanged.
  u.world.temp.write("content/text/es.json", R"({"Space": "Espacio", "Up": "Arriba"})");
  u.world.loadText(kScene);
  InputState& in = u.world.input;
  in.setDevice(InputDevice::Touch);
  ASSERT_TRUE(u.world.language.choose("es"));
  struct Case {
    const char* key1;
    const char* pad;
    const char* shown;
  };
  const Case cases[] = {
      {"Space", "Pad_X", "Espacio (X)"},
      {"H", "Pad_Up", "H (Arriba)"},  // the d-pad's directions are words too
      {"Up", "", "Arriba"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    in.bindings().bind("Hit", InputBindings::Key1, c.key1);
    in.bindings().bind("Hit", InputBindings::Pad, c.pad);
    u.world.frames(1);
    EXPECT_EQ(u.world.component<Text>("HitHint")->shownText(), c.shown);
  }
  // The last row left "Up" on Key1 and no pad button, so only the language differs between
  // "Arriba" and "Up".
  u.world.language.choose("en");
  u.world.frames(1);
  EXPECT_EQ(u.world.component<Text>("HitHint")->shownText(), "Up") << "redrawn for the language, with no rebinding";
}

}  // namespace
}  // namespace wt
