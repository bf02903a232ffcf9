// The default layout comes from input/bindings.json: a reset goes back to it, and a broken file
// leaves the built-in layout with one error line naming the file and the fault.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/input/DefaultBindings.h"
#include "engine/scene/Content.h"
#include "support/TempDir.h"

namespace wt {
namespace {

// Every action of the built-in layout, Hit moved to H; `change` edits it into a fault.
std::string bindingsFile(const std::function<void(nlohmann::json&)>& change = {}) {
  nlohmann::json f;
  // Starting from the built-in list keeps the file complete; a file that lacks an action is
  // refused, as the PickUp case shows.
  for (const InputBindings::Action& a : InputBindings::defaults()) f["actions"][a.name] = a.keys;
  // Two key slots, then the controller button. The built-in first key for Hit is Space, so H tells
  // the file's layout from the built-in one.
  f["actions"]["Hit"] = {"H", "", "Pad_X"};
  // An empty std::function tests false, and calling it would throw, so the default argument leaves
  // the file intact.
  if (change) change(f);
  return f.dump();
}

TEST(DefaultBindingsTest, AMalformedFileKeepsTheBuiltInLayoutAndSaysWhy) {
  using J = nlohmann::json;
  struct Case {
    const char* name;
    // Owned text, because bindingsFile returns a temporary that a plain pointer would outlive.
    std::string text;
    const char* says;
  };
  // Messages count slots from 1: putting 7 into element [1] is reported as slot 2.
  const Case cases[] = {
      {"not JSON", "{\"actions\": ", "not valid JSON"},
      {"no actions", "{\"keys\": {}}", "\"actions\" object"},
      {"an unknown action", bindingsFile([](J& f) { f["actions"]["Fly"] = {"F", "", ""}; }), "unknown action \"Fly\""},
      {"an action left out", bindingsFile([](J& f) { f["actions"].erase("PickUp"); }), "\"PickUp\""},
      {"two slots", bindingsFile([](J& f) { f["actions"]["Hit"] = {"H", "Pad_X"}; }), "action \"Hit\": expected"},
      {"a number for a key", bindingsFile([](J& f) { f["actions"]["Hit"][1] = 7; }), "slot 2 is not a text"},
      {"a button in a key slot", bindingsFile([](J& f) { f["actions"]["Hit"][0] = "Pad_X"; }), "in a key slot"},
      {"a key in the button slot", bindingsFile([](J& f) { f["actions"]["Back"][2] = "Escape"; }), "no controller button"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    dir.write(kDefaultBindingsPath, c.text);
    Content content({dir.path()});
    InputBindings b;
    std::string error;
    EXPECT_FALSE(loadDefaultBindings(b, content, error));
    // rfind with position 0 can match at the start alone, so this checks that the line begins with
    // the path.
    EXPECT_EQ(error.rfind(std::string(kDefaultBindingsPath) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    // Several of these files hold a good H for Hit beside their fault; Space shows that nothing
    // was applied from them.
    EXPECT_EQ(b.key("Hit", InputBindings::Key1), "Space");
    // Moving off Space first gives the reset something to undo.
    b.bind("Hit", InputBindings::Key1, "J");
    b.resetToDefaults();
    EXPECT_EQ(b.key("Hit", InputBindings::Key1), "Space") << "a reset goes back to the built-in layout";
  }
  // A missing file is reported like a broken one: false and a message, no exception.
  test::TempDir empty;
  Content nothing({empty.path()});
  InputBindings b;
  std::string error;
  EXPECT_FALSE(loadDefaultBindings(b, nothing, error));
  EXPECT_NE(error.find("no such content file"), std::string::npos) << error;
}

TEST(DefaultBindingsTest, TheFilesLayoutIsWhatAResetGoesBackTo) {
  test::TempDir dir;
  dir.write(kDefaultBindingsPath, bindingsFile());
  Content content({dir.path()});
  InputBindings b;
  std::string error;
  ASSERT_TRUE(loadDefaultBindings(b, content, error)) << error;
  EXPECT_EQ(b.key("Hit", InputBindings::Key1), "H");
  // J is in neither layout, so the key after the reset shows which one it went back to.
  b.bind("Hit", InputBindings::Key1, "J");
  b.resetToDefaults();
  EXPECT_EQ(b.key("Hit", InputBindings::Key1), "H");
  // Must hold before the loop, which indexes both lists. The JSON object sorts its keys by name,
  // so the row order has to come from the built-in list.
  ASSERT_EQ(b.actions().size(), InputBindings::defaults().size());
  for (size_t i = 0; i < b.actions().size(); ++i) {
    EXPECT_EQ(b.actions()[i].name, InputBindings::defaults()[i].name) << "the binding screen's rows stay in order";
  }

  // The game's own file loads, with no key doing two things.
  Content shipped(Content::defaultRoots());
  InputBindings game;
  ASSERT_TRUE(loadDefaultBindings(game, shipped, error)) << error;
  EXPECT_FALSE(game.anyConflict());
}

}  // namespace
}  // namespace wt
