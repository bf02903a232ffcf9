// The contact table the game's collision and trigger hooks are driven by.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"

namespace wt {
namespace {

using test::bodyOf;
using test::pairEvents;

constexpr float kStep = 1.f / 60.f;
// glm takes w first here, so this is no rotation.
constexpr glm::quat kIdentity{1.f, 0.f, 0.f, 0.f};
// The mover's sphere has radius 0.5 and the target's box starts at x = 0.8 - 0.5 = 0.3, so at the
// origin they overlap by 0.2. At the other place the sphere ends at -2.5 and the gap is 2.8.
const glm::vec3 kTouching{0.f, 0.f, 0.f};
const glm::vec3 kApart{-3.f, 0.f, 0.f};

struct PairCase {
  const char* name;
  MotionKind mover;
  MotionKind target;
  bool trigger;  // on the target
};

// The test framework finds this by its name and argument type, and prints the case's name where it
// would otherwise dump raw bytes.
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class ContactTable : public ::testing::TestWithParam<PairCase> {};

// One scripted life of a touching pair: the words are what the step after the action reports
// for the pair, written for a solid pair and turned into trigger words for a trigger pair.
TEST_P(ContactTable, BeginStayEndInOrderExactlyOnce) {
  const PairCase& c = GetParam();
  PhysicsWorld world;
  // The user ids 11 and 22 are told apart in the event checks below. Gravity is off on both, so a
  // dynamic body gains no fall between steps.
  BodyDesc moverDesc = bodyOf(ShapeDesc::sphere(0.5f), c.mover, kTouching, 11);
  moverDesc.gravity = false;
  BodyDesc targetDesc = bodyOf(ShapeDesc::box(glm::vec3(0.5f)), c.target, {0.8f, 0.f, 0.f}, 22);
  targetDesc.gravity = false;
  targetDesc.isTrigger = c.trigger;
  const BodyId mover = world.addBody(moverDesc);
  const BodyId target = world.addBody(targetDesc);

  glm::vec3 at = kTouching;
  // Only notes the wanted place. The loop below applies it before every step, including the rows
  // that do not move anything.
  auto place = [&](glm::vec3 p) { at = p; };
  struct Row {
    const char* action;
    std::function<void()> act;
    std::string expect;
  };
  // The rows are one continuous story: each expected word depends on the state the rows before it
  // left, so they cannot be reordered or run alone. Disabling gives a plain end, while removal
  // gives one marked with "!". Off and on again between two steps still reports both an end and a
  // begin, and a change of motion kind does not break the contact.
  const std::vector<Row> rows = {
      {"touch", [&] { place(kTouching); }, "begin"},
      {"hold", [] {}, "stay"},
      {"hold", [] {}, "stay"},
      {"move apart", [&] { place(kApart); }, "end"},
      {"stay apart", [] {}, ""},
      {"move back", [&] { place(kTouching); }, "begin"},
      {"disable mover", [&] { world.setEnabled(mover, false); }, "end"},
      {"disabled, overlapping", [] {}, ""},
      {"disabled, overlapping", [] {}, ""},
      {"enable mover", [&] { world.setEnabled(mover, true); }, "begin"},
      {"hold", [] {}, "stay"},
      {"disable and enable", [&] { world.setEnabled(mover, false); world.setEnabled(mover, true); },
       "end,begin"},
      {"hold", [] {}, "stay"},
      {"switch motion", [&] { world.setMotion(mover, c.mover == MotionKind::Kinematic ? MotionKind::Dynamic : MotionKind::Kinematic); },
       "stay"},
      {"switch back", [&] { world.setMotion(mover, c.mover); }, "stay"},
      {"disable target", [&] { world.setEnabled(target, false); }, "end"},
      {"enable target", [&] { world.setEnabled(target, true); }, "begin"},
      {"remove target", [&] { world.removeBody(target); }, "end!"},
      {"gone", [] {}, ""},
  };
  const std::map<std::string, std::string> triggerWords = {
      {"begin", "enter"}, {"stay", "inside"}, {"end", "exit"}, {"end!", "exit!"}};
  // Translates a comma-separated list word by word, so "end,begin" becomes "exit,enter" for a
  // trigger pair. An empty list stays empty.
  auto expected = [&](const std::string& words) {
    if (!c.trigger) return words;
    std::string out, word;
    // Runs one past the end on purpose: the extra turn acts as a final comma and flushes the last
    // word.
    for (size_t i = 0; i <= words.size(); ++i) {
      if (i < words.size() && words[i] != ',') {
        word += words[i];
        continue;
      }
      // at() throws on a word missing from the table, so a misspelt row fails loudly instead of
      // matching nothing.
      if (!word.empty()) out += (out.empty() ? "" : ",") + triggerWords.at(word);
      word.clear();
    }
    return out;
  };

  for (size_t i = 0; i < rows.size(); ++i) {
    // The action comes before the transforms and the step, so the step reports its effect in the
    // same row.
    rows[i].act();
    // Game code moves both by their transforms every frame, whatever their motion kind, so
    // that a push from the solver never carries them apart.
    world.setTransform(mover, at, kIdentity);
    // After the row that removes the target this id is stale, and the call has to pass without
    // effect.
    world.setTransform(target, {0.8f, 0.f, 0.f}, kIdentity);
    world.step(kStep);
    EXPECT_EQ(pairEvents(world, mover, target), expected(rows[i].expect))
        << "row " << i << " (" << rows[i].action << ")";
    // Either body may come first in an event, so the user ids are checked against whichever one it
    // names. When the other body was removed, the remaining one has to be first, and here that can
    // only be the mover.
    for (const ContactEvent& e : world.events()) {
      EXPECT_EQ(e.userA, e.a == mover ? 11u : 22u) << "row " << i;
      EXPECT_EQ(e.userB, e.b == mover ? 11u : 22u) << "row " << i;
      if (e.otherRemoved) {
        EXPECT_EQ(e.a, mover) << "the survivor comes first";
      }
    }
  }
}

// The mover is always kinematic or dynamic, and only the target is ever a trigger. The last
// argument turns the case name into the test's name, which is why the names hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ContactTable,
    ::testing::Values(PairCase{"KinematicStatic", MotionKind::Kinematic, MotionKind::Static, false},
                      PairCase{"DynamicStatic", MotionKind::Dynamic, MotionKind::Static, false},
                      PairCase{"KinematicKinematic", MotionKind::Kinematic, MotionKind::Kinematic, false},
                      PairCase{"DynamicDynamic", MotionKind::Dynamic, MotionKind::Dynamic, false},
                      PairCase{"KinematicInStaticTrigger", MotionKind::Kinematic, MotionKind::Static, true},
                      PairCase{"DynamicInStaticTrigger", MotionKind::Dynamic, MotionKind::Static, true},
                      PairCase{"DynamicInKinematicTrigger", MotionKind::Dynamic, MotionKind::Kinematic, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A tool's box swung by the hand is enabled for a striking window of half a second.
TEST(ContactEvents, KinematicToolEnabledForHalfASecondBeginsOnce) {
  PhysicsWorld world;
  const BodyId tree = world.addBody(bodyOf(ShapeDesc::box({0.4f, 3.f, 0.4f}), MotionKind::Static, {0, 3, 0}, 1));
  // The box reaches from x = 0.35 to 0.55 and the trunk ends at 0.4, so they already overlap by
  // 0.05 while the tool is still disabled. Enabling it is what has to start the contact.
  BodyDesc toolDesc = bodyOf(ShapeDesc::box({0.1f, 0.4f, 0.05f}), MotionKind::Kinematic, {0.45f, 1.f, 0}, 2);
  toolDesc.enabled = false;
  const BodyId tool = world.addBody(toolDesc);

  std::map<std::string, int> seen;
  // A failed ASSERT leaves only this lambda, not the test; the loops go on, but the failure is
  // still recorded.
  auto record = [&] {
    for (const ContactEvent& e : world.events()) {
      ASSERT_TRUE((e.a == tree && e.b == tool) || (e.a == tool && e.b == tree));
      ++seen[test::wordOf(e.kind)];
    }
  };
  world.setEnabled(tool, true);
  // 30 steps are the half second: one begin and 29 stays. The sway changes the pose on nearly
  // every step, which must not restart the contact.
  for (int i = 0; i < 30; ++i) {
    // The swing keeps the blade inside the trunk while it sways.
    const float sway = 0.02f * float(i % 5);
    world.setTransform(tool, {0.45f - sway, 1.f + sway, 0}, glm::angleAxis(sway, glm::vec3(0, 0, 1)));
    world.step(kStep);
    record();
  }
  world.setEnabled(tool, false);
  // The first of these steps reports the end; the other nine must add nothing.
  for (int i = 0; i < 10; ++i) {
    world.step(kStep);
    record();
  }
  EXPECT_EQ(seen["begin"], 1);
  EXPECT_EQ(seen["stay"], 29);
  EXPECT_EQ(seen["end"], 1);
  // The lookups above would themselves add a missing word, so three entries here mean that no
  // fourth kind of event was ever seen.
  EXPECT_EQ(seen.size(), 3u);
}

// A character and the tool in its hand share an ignore group: they neither touch nor push each
// other, while the tool still touches everything else.
TEST(ContactEvents, IgnoreGroupKeepsCharacterAndToolApart) {
  PhysicsWorld world;
  BodyDesc characterDesc = bodyOf(ShapeDesc::capsule(0.4f, 1.8f), MotionKind::Dynamic, {0, 0.9f, 0}, 1);
  characterDesc.gravity = false;
  characterDesc.ignoreGroup = 7;
  // The tool spans x from 0.3 to 0.6, which puts it 0.1 inside the capsule of radius 0.4 and 0.05
  // inside the rock that starts at 0.55. Both pairs overlap from the first step, and only the
  // shared group tells them apart.
  BodyDesc toolDesc = bodyOf(ShapeDesc::box({0.15f, 0.4f, 0.05f}), MotionKind::Kinematic, {0.45f, 1.f, 0}, 2);
  toolDesc.ignoreGroup = 7;
  const BodyId character = world.addBody(characterDesc);
  const BodyId tool = world.addBody(toolDesc);
  const BodyId rock = world.addBody(bodyOf(ShapeDesc::box(glm::vec3(0.2f)), MotionKind::Static, {0.75f, 1.f, 0}, 3));

  for (int i = 0; i < 10; ++i) {
    world.step(kStep);
    EXPECT_EQ(pairEvents(world, character, tool), "");
    EXPECT_EQ(pairEvents(world, tool, rock), i == 0 ? "begin" : "stay");
  }
  // The capsule is dynamic and has no gravity, so any push from the overlapping tool would show up
  // as movement.
  EXPECT_NEAR(glm::length(world.position(character) - glm::vec3(0, 0.9f, 0)), 0.f, 1e-4f);
}

// Removing and disabling between steps, in the orders the game's handlers can produce.
TEST(ContactEvents, EndsOfBodiesLeavingBetweenSteps) {
  struct Case {
    const char* name;
    // Plain function pointers, so the actions can capture nothing and get the world and both ids
    // handed in.
    void (*leave)(PhysicsWorld&, BodyId player, BodyId item);
    std::string expect;  // what the next step reports for the pair
  };
  // Every pair starts out as a trigger contact. Removal wins over an earlier disable in the same
  // gap, so the exit carries the mark. With both bodies removed nobody is left to tell, and the
  // list stays empty. An item that turns solid leaves as a trigger and begins as a contact in one
  // step.
  const Case cases[] = {
      {"disable then remove the item",
       [](PhysicsWorld& w, BodyId, BodyId item) { w.setEnabled(item, false); w.removeBody(item); }, "exit!"},
      {"remove both", [](PhysicsWorld& w, BodyId p, BodyId item) { w.removeBody(item); w.removeBody(p); }, ""},
      {"disable both", [](PhysicsWorld& w, BodyId p, BodyId item) { w.setEnabled(item, false); w.setEnabled(p, false); },
       "exit"},
      {"item turns solid", [](PhysicsWorld& w, BodyId, BodyId item) { w.setTrigger(item, false); }, "exit,begin"},
      {"remove twice", [](PhysicsWorld& w, BodyId, BodyId item) { w.removeBody(item); w.removeBody(item); }, "exit!"},
  };
  for (const Case& c : cases) {
    PhysicsWorld world;
    const BodyId player = world.addBody(bodyOf(ShapeDesc::capsule(0.4f, 1.8f), MotionKind::Kinematic, {0, 0.9f, 0}, 1));
    BodyDesc itemDesc = bodyOf(ShapeDesc::box(glm::vec3(0.5f)), MotionKind::Static, {0.5f, 0.5f, 0}, 2);
    itemDesc.isTrigger = true;
    const BodyId item = world.addBody(itemDesc);
    world.step(kStep);
    // The contact must exist first, or an empty result later would prove nothing.
    ASSERT_EQ(pairEvents(world, player, item), "enter") << c.name;
    c.leave(world, player, item);
    world.step(kStep);
    EXPECT_EQ(pairEvents(world, player, item), c.expect) << c.name;
    world.step(kStep);
    const std::string after = pairEvents(world, player, item);
    // The end must not be reported a second time. "stay" is allowed for the item that turned
    // solid, since that pair is still touching.
    EXPECT_TRUE(after.empty() || after == "stay") << c.name << ": " << after;
  }
}

// A handler may switch a volume off or remove it while the step's list is handed out: what the
// list still says about that body must not reach it.
TEST(ContactEvents, HandlersChangingBodiesMidListSilenceTheirLaterEvents) {
  PhysicsWorld world;
  const BodyId player = world.addBody(bodyOf(ShapeDesc::capsule(0.4f, 1.8f), MotionKind::Kinematic, {0, 0.9f, 0}, 1));
  const BodyId left = world.addBody(bodyOf(ShapeDesc::box(glm::vec3(0.5f)), MotionKind::Static, {-0.5f, 0.5f, 0}, 2));
  const BodyId right = world.addBody(bodyOf(ShapeDesc::box(glm::vec3(0.5f)), MotionKind::Static, {0.5f, 0.5f, 0}, 3));
  // The player's capsule overlaps a box on each side. The two boxes also meet at x = 0, but both
  // are static and make no event, which leaves exactly two.
  world.step(kStep);
  ASSERT_EQ(world.events().size(), 2u);
  for (const ContactEvent& e : world.events()) EXPECT_TRUE(world.isLive(e));

  world.step(kStep);
  world.setEnabled(left, false);
  world.removeBody(right);
  // The list itself still holds both events from the step; isLive judges them against the world as
  // it is now, so a handler loop has to ask again before each event and not once for the list.
  for (const ContactEvent& e : world.events()) EXPECT_FALSE(world.isLive(e)) << test::wordOf(e.kind);

  world.step(kStep);
  // The next step lists an end for each pair. These count as live although the other body is
  // disabled or gone, because the player is still there to hear them.
  ASSERT_EQ(world.events().size(), 2u);
  for (const ContactEvent& e : world.events()) EXPECT_TRUE(world.isLive(e)) << "the ends reach the player";
  world.setEnabled(left, true);
  world.step(kStep);
  EXPECT_EQ(pairEvents(world, player, left), "begin");
}

TEST(ContactEvents, StaleIdNeverReachesTheBodyInItsSlot) {
  PhysicsWorld world;
  const BodyId first = world.addBody(bodyOf(ShapeDesc::sphere(0.5f), MotionKind::Kinematic, {0, 0, 0}, 1));
  world.removeBody(first);
  const BodyId second = world.addBody(bodyOf(ShapeDesc::sphere(0.5f), MotionKind::Kinematic, {5, 0, 0}, 2));
  // The test only means something if the slot is reused. The index is then the same, so the ids
  // must differ in something else for the world to tell them apart.
  ASSERT_EQ(second.index, first.index);
  EXPECT_FALSE(world.contains(first));
  EXPECT_TRUE(world.contains(second));
  // Each call through the old id must do nothing. If only the index were looked at, the second
  // body would be moved, disabled and removed in turn, and the checks below would show it.
  world.setTransform(first, {9, 9, 9}, kIdentity);
  world.setEnabled(first, false);
  world.removeBody(first);
  EXPECT_TRUE(world.isEnabled(second));
  EXPECT_EQ(world.position(second), glm::vec3(5, 0, 0));
  EXPECT_EQ(world.userId(second), 2u);
  EXPECT_EQ(world.bodyCount(), 1u);
}

}  // namespace
}  // namespace wt
