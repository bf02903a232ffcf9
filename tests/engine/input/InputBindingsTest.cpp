// Key bindings: conflicts are found between actions (never within one), an unknown action or
// slot is refused, and a reset brings back the whole default layout.
#include <gtest/gtest.h>

#include "engine/input/InputBindings.h"

namespace wt {
namespace {

TEST(InputBindingsTest, AKeySharedByTwoActionsMarksBothSlotsAndOnlyThose) {
  InputBindings b;
  EXPECT_FALSE(b.anyConflict()) << "the default layout must not fight itself";

  ASSERT_TRUE(b.bind("Hit", InputBindings::Key2, "W"));  // W also moves forward
  struct Case {
    const char* action;
    InputBindings::Slot slot;
    bool conflicted;
  };
  const Case cases[] = {
      {"Hit", InputBindings::Key2, true},         {"MoveForward", InputBindings::Key1, true},
      {"Hit", InputBindings::Key1, false},        {"MoveForward", InputBindings::Key2, false},
      {"MoveForward", InputBindings::Pad, false}, {"Pause", InputBindings::Key2, false},  // two free slots are no conflict
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.slot));
    EXPECT_EQ(b.conflicted(c.action, c.slot), c.conflicted);
  }
  EXPECT_TRUE(b.anyConflict());

  // The same key in two slots of one action is a spare, not a conflict.
  b.resetToDefaults();
  b.bind("Hit", InputBindings::Key2, "Space");
  EXPECT_FALSE(b.anyConflict());
}

TEST(InputBindingsTest, UnknownActionsAndSlotsChangeNothingAndResetRestoresEverySlot) {
  InputBindings b;
  EXPECT_FALSE(b.bind("Fly", InputBindings::Key1, "F"));
  EXPECT_FALSE(b.bind("Hit", static_cast<InputBindings::Slot>(7), "F"));
  EXPECT_EQ(b.key("Fly", InputBindings::Key1), "");
  EXPECT_FALSE(b.isBound("Hit", ""));  // a free slot matches no key

  b.bind("Hit", InputBindings::Key1, "H");
  b.bind("Back", InputBindings::Key1, "");
  EXPECT_TRUE(b.isBound("Hit", "H"));
  EXPECT_FALSE(b.isBound("Hit", "Space"));
  EXPECT_FALSE(b.isBound("Back", "Escape"));
  b.resetToDefaults();
  for (const InputBindings::Action& a : InputBindings::defaults()) {
    for (int s = 0; s < InputBindings::SlotCount; ++s) {
      EXPECT_EQ(b.key(a.name, static_cast<InputBindings::Slot>(s)), a.keys[s]) << a.name;
    }
  }
}

}  // namespace
}  // namespace wt
