// The automation commands of the world, played through the script runner: walk-to steers the
// stick round a wall to a tree as a player would, and fails clearly without a way or in time;
// goto puts the character beside the tree facing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "WorldTestSupport.h"
#include "engine/host/Script.h"
#include "engine/host/ScriptRunner.h"
#include "engine/host/Trace.h"
#include "engine/nav/NavigationSurface.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeVolumes.h"
#include "engine/world/HeightFieldVolume.h"
#include "engine/world/WorldCommands.h"

namespace wt {
namespace {

using test::StickWalker;

const glm::vec3 kStart{-8.f, 0.f, 0.f};
const glm::vec3 kTree{8.f, 0.f, 0.f};

class WorldCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime& rt = w.world.runtime;
    SceneObject* ground = rt.createObject("Ground");
    ground->add<Terrain>()->setHeights(test::makeField(40, 1.f, [](float, float) { return 0.f; }));
    ground->add<HeightFieldVolume>();
    ground->add<NavigationSurface>();
    // A wall between the start and the tree, open at both ends.
    SceneObject* wall = rt.createObject("Wall");
    wall->setPosition({0.f, 0.f, -2.f});
    auto* stones = wall->add<BoxVolume>();
    stones->size = {1.f, 2.f, 20.f};
    stones->center = {0.f, 1.f, 0.f};
    SceneObject* tree = rt.createObject("Oak");
    tree->setTag("tree");
    tree->setPosition(kTree);
    auto* trunk = tree->add<CapsuleVolume>();
    trunk->radius = 0.4f;
    trunk->height = 5.f;
    trunk->center = {0.f, 2.5f, 0.f};
    // A patch of land of its own, out of reach.
    SceneObject* island = rt.createObject("Islet");
    island->setPosition({60.f, 0.f, 0.f});
    island->add<Terrain>()->setHeights(test::makeField(6, 1.f, [](float, float) { return 0.f; }));
    rt.createObject("Cairn", island);

    character = rt.createObject("Lion");
    character->setTag("Player");
    character->setPosition(kStart);
    auto* body = character->add<RigidBody>();
    body->freezeRotationX = body->freezeRotationZ = true;
    auto* capsule = character->add<CapsuleVolume>();
    capsule->radius = 0.4f;
    capsule->height = 1.6f;
    capsule->center = {0.f, 0.8f, 0.f};
    walker = character->add<StickWalker>();
    walker->fromInput = true;
    w.world.frames(1);  // the level starts: its navigation surface is built
  }

  // Plays `script` until it ends or `seconds` pass; returns the reason it failed, or "".
  std::string play(const std::string& script, float seconds) {
    ScriptParseResult parsed = parseScript(script);
    EXPECT_EQ(parsed.error, "");
    Trace trace(w.world.runtime, "");
    ScriptRunner runner(w.world.runtime, trace, w.world.input, parsed.commands);
    addWorldCommands(runner, w.world.runtime, w.world.input);
    w.world.runtime.addSubsystem(&runner);
    const size_t logged = w.world.logLines.size();
    for (int i = 0; i < int(seconds * 60.f) && !runner.finished(); ++i) w.world.frames(1);
    w.world.runtime.removeSubsystem(&runner);
    EXPECT_TRUE(runner.finished()) << "still running after " << seconds << " s";
    if (!runner.failed()) return "";
    for (size_t i = logged; i < w.world.logLines.size(); ++i) {
      if (w.world.logLines[i].find("script line") == 0) return w.world.logLines[i];
    }
    return "failed without a reason";
  }

  test::WorldSystems w;
  SceneObject* character = nullptr;
  StickWalker* walker = nullptr;
};

TEST_F(WorldCommands, WalkToSteersRoundTheWallToTheTree) {
  const std::string problem = play("walk-to Oak 40\n", 45.f);
  ASSERT_EQ(problem, "");
  const glm::vec3 p = character->position();
  EXPECT_LE(test::horizontalDistance(p, kTree), kWalkToReach + 0.05f);
  EXPECT_FALSE(w.world.input.stickOverridden()) << "the stick was not let go";
  // It got there by walking: round the wall, not through it, and still standing.
  EXPECT_GT(glm::dot(character->up(), glm::vec3(0, 1, 0)), 0.999f);
  EXPECT_NEAR(p.y, 0.f, 0.1f);
}

TEST_F(WorldCommands, WalkToFindsTheNearestByTagToo) {
  ASSERT_EQ(play("walk-to tree 40\n", 45.f), "");
  EXPECT_LE(test::horizontalDistance(character->position(), kTree), kWalkToReach + 0.05f);
}

struct FailureCase {
  const char* name;
  const char* script;
  const char* reason;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class WalkToFailure : public WorldCommands, public ::testing::WithParamInterface<FailureCase> {};

// A failed command ends the run, so each case has a world of its own.
TEST_P(WalkToFailure, EndsTheScriptWithAClearReasonAndLetsGoOfTheStick) {
  const FailureCase& c = GetParam();
  if (std::string(c.name) == "NoCharacter") character->setActive(false);
  const std::string problem = play(c.script, 5.f);
  EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
  EXPECT_FALSE(w.world.input.stickOverridden());
  EXPECT_TRUE(w.world.runtime.quitRequested());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WalkToFailure,
    ::testing::Values(FailureCase{"NoPath", "walk-to Cairn\n", "walk-to Cairn: no path from the character at (-8.0"},
                      FailureCase{"TooSlow", "walk-to Oak 1\n", "walk-to Oak: not reached within 1 s"},
                      FailureCase{"NoTarget", "walk-to Unicorn\n", "no active object named or tagged \"Unicorn\""},
                      FailureCase{"NoCharacter", "walk-to Oak\n", "no active character"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldCommands, GotoPlacesTheCharacterBesideTheTreeFacingIt) {
  w.world.frames(1);
  ASSERT_EQ(play("goto tree\nframes 30\n", 2.f), "");
  const glm::vec3 p = character->position();
  const float gap = test::horizontalDistance(p, kTree);
  EXPECT_GT(gap, 0.8f);
  EXPECT_LT(gap, kWalkToReach);
  EXPECT_NEAR(p.y, 0.f, 0.05f) << "not standing on the ground";
  const glm::vec3 towards = glm::normalize(glm::vec3(kTree.x - p.x, 0.f, kTree.z - p.z));
  EXPECT_GT(glm::dot(character->forward(), towards), 0.99f);
  EXPECT_LT(p.x, kTree.x) << "placed on the far side from where it stood";

}

TEST_F(WorldCommands, GotoFailsForAnUnknownName) {
  EXPECT_NE(play("goto Unicorn\n", 1.f).find("goto Unicorn: no active object"), std::string::npos);
}

}  // namespace
}  // namespace wt
