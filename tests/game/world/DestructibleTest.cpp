// Trees, rocks and crates against each tool: the right one breaks and counts, the wrong one
// shows its message; crates drop a reward in about two breaks of three.
#include <gtest/gtest.h>

#include "MiniLevel.h"
#include "engine/physics/ShapeVolumes.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/model/ModelMesh.h"
#include "engine/ui/Text.h"
#include "game/world/Destructible.h"

namespace wt {
namespace {

using nlohmann::json;

// Drives one strike per table row through the real HUD buttons and compares what the level, the
// saved counts, the log, the pop-up and the obstacle show afterwards. A row holds both the set-up
// and the expected outcome, and the checks follow the time since the button press, so their order
// matters. The crate tests below leave the character out and call DestroyAndInstantiate directly
// on many props, to look at how often rewards appear.
struct Strike {
  const char* kind;     // the template in templates/props
  float distance;       // ahead of the character
  int tool;             // change-tool presses: 1 the axe, 2 the hammer
  bool breaks;
  const char* counter;  // "Wood", "Rock" or ""
  const char* line;     // the log line, or ""
  const char* message;  // the pop-up's text, or ""
};

void PrintTo(const Strike& s, std::ostream* os) { *os << s.kind << " struck after " << s.tool << " tool change(s)"; }

// The obstacle's visible model (the broken version, once spawned, hangs after it).
const ModelMesh* firstModelMesh(const SceneObject& o) {
  // The object is tried before its children and the children in order, so an earlier mesh wins
  // over one hung later. Null means the whole tree has none.
  if (const auto* mesh = o.get<ModelMesh>()) return mesh;
  for (const SceneObject* child : o.children()) {
    if (const ModelMesh* mesh = firstModelMesh(*child)) return mesh;
  }
  return nullptr;
}

class Obstacle : public test::MiniLevel, public ::testing::WithParamInterface<Strike> {};

TEST_P(Obstacle, TheRightToolBreaksItTheWrongOneSaysWhich) {
  const Strike s = GetParam();
  // The character stands at the origin facing -Z, so a distance ahead becomes a negative z.
  build(json::array({{{"template", std::string("templates/props/") + s.kind + ".json"},
                      {"name", "Target"},
                      {"position", {0, 0, -s.distance}}}}));
  SceneObject* target = find("Target");
  changeTool(s.tool);
  hud->IsHittingButtonPressed();
  // 0.55 s is 33 frames, enough for the blow to land but short of the 1.5 s after which the pop-up
  // closes, so its text can still be read.
  seconds(0.55f);

  const std::string counter = s.counter;
  // The count is kept both in the level and in the preferences, and the two must agree. A crate's
  // empty counter expects zero in all four places.
  EXPECT_EQ(level->WoodAchieved, counter == "Wood" ? 1 : 0);
  EXPECT_EQ(level->RockAchieved, counter == "Rock" ? 1 : 0);
  EXPECT_EQ(rt().prefs().getInt("Wood"), counter == "Wood" ? 1 : 0);
  EXPECT_EQ(rt().prefs().getInt("Rock"), counter == "Rock" ? 1 : 0);
  // An empty line only skips the log check, whereas an empty message below demands that the pop-up
  // stays closed.
  if (*s.line) {
    EXPECT_TRUE(logged(s.line));
  }

  SceneObject* popup = hud->InGamePopup.get();
  if (*s.message) {
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(hud->InGamePopupText->text, s.message);
  } else {
    EXPECT_FALSE(popup->activeSelf());
  }

  const ModelMesh* mesh = firstModelMesh(*target);
  ASSERT_TRUE(mesh);
  const bool meshShown = mesh->enabled();
  EXPECT_EQ(meshShown, !s.breaks);
  // The broken object lives on for some seconds, so its volume must go off together with its mesh.
  EXPECT_EQ(target->get<BoxVolume>()->enabled(), !s.breaks);
  if (s.breaks) {
    EXPECT_NE(target->child(target->childCount() - 1)->name().find("Broken"), std::string::npos)
        << "the broken version hangs below the obstacle";
  }
  if (std::string(s.kind) == "crate") {
    EXPECT_EQ(target->get<MinimapMarker>()->removed(), s.breaks);
  }

  seconds(1.5f);  // the message closes by itself 1.5 s after it opened
  EXPECT_FALSE(popup->activeSelf());
  // Comes after the pop-up check, since a second blow with the wrong tool could open the message
  // again.
  hit();  // a broken obstacle takes no second strike
  EXPECT_LE(level->WoodAchieved + level->RockAchieved, 1);
  seconds(2.4f);
  if (s.breaks) {
    // By now 0.55 + 1.5 + 1.25 + 2.4 = 5.7 s have passed since the press, which covers the 5 s
    // even when the blow landed at the end of the first 0.55 s.
    EXPECT_EQ(find("Target"), nullptr) << "gone 5 s after breaking";
  } else {
    EXPECT_NE(find("Target"), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    ToolsAndKinds, Obstacle,
    ::testing::Values(Strike{"tree", 1.3f, 1, true, "Wood", "Tree", ""},
                      Strike{"tree", 1.3f, 2, false, "", "please use axe to cut trees", "Please use axe to cut trees."},
                      Strike{"rock", 1.6f, 1, false, "", "please use hammer to broke rocks",
                             "Please use hammer to broke rocks."},
                      Strike{"rock", 1.6f, 2, true, "Rock", "Rock", ""},
                      Strike{"crate", 1.4f, 1, false, "", "", "Please use hammer to broke wooden crade."},
                      Strike{"crate", 1.4f, 2, true, "", "", ""}));

class Crates : public test::MiniLevel {};

TEST_F(Crates, AboutTwoBreaksInThreeDropAReward) {
  // One standard deviation is the root of 300 x 2/3 x 1/3, about 8.2.
  constexpr int kCrates = 300;
  json crates = json::array();
  for (int i = 0; i < kCrates; ++i) {
    // Rows of 20 at 1.5 spacing: crate 45 has column 5 and row 2, so it stands at x -28.5, z -33.
    crates.push_back({{"template", "templates/props/crate.json"},
                      {"name", "Crate" + std::to_string(i)},
                      {"position", {-36 + 1.5 * (i % 20), 0, -36 + 1.5 * (i / 20)}}});
  }
  build(crates);
  for (int i = 0; i < kCrates; ++i) find("Crate" + std::to_string(i))->get<Destructible>()->DestroyAndInstantiate();
  frames(1);
  const auto rewards = rt().findAllWithTag("reward");
  // Two in three of 300 is 200; three standard deviations are about 25.
  EXPECT_GT(rewards.size(), 175u);
  EXPECT_LT(rewards.size(), 225u);
  for (SceneObject* r : rewards) {
    // A reward still parented to the crate would be destroyed with it.
    EXPECT_EQ(r->parent(), nullptr) << "a reward stays when its crate is gone";
    EXPECT_NEAR(r->position().y, 0.5f, 1e-4f);
  }
  seconds(5.1f);
  EXPECT_EQ(rt().findAllWithTag("woodenCrade").size(), 0u);
  EXPECT_EQ(rt().findAllWithTag("reward").size(), rewards.size());
}

TEST_F(Crates, TreesAndRocksNeverDropRewards) {
  json props = json::array();
  for (int i = 0; i < 30; ++i) {
    // Odd numbers are trees and even ones rocks, 15 of each.
    props.push_back({{"template", i % 2 ? "templates/props/tree.json" : "templates/props/rock.json"},
                     {"name", "Prop" + std::to_string(i)},
                     {"position", {-30 + 3 * (i % 10), 0, -30 + 4 * (i / 10)}}});
  }
  build(props);
  for (int i = 0; i < 30; ++i) find("Prop" + std::to_string(i))->get<Destructible>()->DestroyAndInstantiate();
  frames(1);
  EXPECT_TRUE(rt().findAllWithTag("reward").empty());
}

}  // namespace
}  // namespace wt
