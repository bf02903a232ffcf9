// The player character as the game moves it: a dynamic capsule kept upright and teleported
// along its forward axis every frame, over a hill, onto a water slab and into a tree trunk.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PhysicsTestSupport.h"

namespace wt {
namespace {

using test::bodyOf;
using test::pairEvents;

constexpr float kStep = 1.f / 60.f;
constexpr float kSpeed = 3.f;
constexpr float kRadius = 0.4f, kHeight = 1.8f;
constexpr float kLane = 32.f;  // z of the walk
constexpr float kHillX = 18.f, kHillTop = 2.5f, kHillWidth = 4.f;
constexpr float kSlabMinX = 30.f, kSlabMaxX = 36.f, kSlabTop = 0.1f;
constexpr float kTrunkX = 42.f, kTrunkRadius = 0.3f;

float groundAt(float x, float z) {
  const float dx = x - kHillX, dz = z - kLane;
  return kHillTop * std::exp(-(dx * dx + dz * dz) / (2.f * kHillWidth * kHillWidth));
}

class CharacterOnTerrain : public ::testing::Test {
 protected:
  void SetUp() override {
    HeightFieldDesc field;
    field.columns = field.rows = 65;
    field.cellSize = 1.f;
    for (int row = 0; row < field.rows; ++row)
      for (int col = 0; col < field.columns; ++col) field.heights.push_back(groundAt(float(col), float(row)));
    terrain = world.addBody(bodyOf(ShapeDesc::heights(field), MotionKind::Static, {0, 0, 0}, 1));
    // The slab's lower half lies in the ground, as a water surface placed at ground level does.
    slab = world.addBody(bodyOf(ShapeDesc::box({0.5f * (kSlabMaxX - kSlabMinX), kSlabTop, 3.f}),
                                MotionKind::Static, {0.5f * (kSlabMinX + kSlabMaxX), 0.f, kLane}, 2));
    trunk = world.addBody(bodyOf(ShapeDesc::cylinder(kTrunkRadius, 6.f), MotionKind::Static, {kTrunkX, 3.f, kLane}, 3));

    BodyDesc c = bodyOf(ShapeDesc::capsule(kRadius, kHeight), MotionKind::Dynamic, {4.f, 0.5f * kHeight + 0.2f, kLane}, 4);
    c.mass = 70.f;
    c.lockRotationX = c.lockRotationZ = true;
    character = world.addBody(c);
  }

  // One frame of game code: the character's transform moves forward, then physics runs.
  void walk(float speed) {
    const glm::vec3 p = world.position(character);
    world.setTransform(character, p + glm::vec3(speed * kStep, 0, 0), heading);
    world.step(kStep);
  }

  float feet() const { return world.position(character).y - 0.5f * kHeight; }
  float trunkGap() const {
    const glm::vec3 p = world.position(character);
    return std::hypot(p.x - kTrunkX, p.z - kLane) - kTrunkRadius - kRadius;
  }
  bool upright() const { return glm::dot(world.rotation(character) * glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)) > 0.999f; }

  PhysicsWorld world;
  BodyId terrain, slab, trunk, character;
  // Facing +X: a quarter turn about Y, as the game would set from its heading.
  const glm::quat heading = glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0));
};

TEST_F(CharacterOnTerrain, WalksOverHillOntoSlabAndStopsAtTrunk) {
  float highest = 0.f;
  int slabSteps = 0, slabStepsWithContact = 0;
  bool touchingSlab = false;
  for (int i = 0; i < 60 * 14; ++i) {
    walk(kSpeed);
    const glm::vec3 p = world.position(character);
    ASSERT_TRUE(upright()) << "step " << i;
    ASSERT_GT(feet(), groundAt(p.x, p.z) - 0.1f) << "fell into the ground at x=" << p.x;
    ASSERT_GT(trunkGap(), -0.05f) << "pressed into the trunk at step " << i;
    if (p.x < kTrunkX - 2.f) {
      ASSERT_NEAR(p.z, kLane, 0.3f) << "strayed at x=" << p.x;
    }
    highest = std::max(highest, feet());

    const std::string slabEvents = pairEvents(world, character, slab);
    if (slabEvents == "begin") touchingSlab = true;
    if (slabEvents == "end") touchingSlab = false;
    // Well inside the slab's edges the character stands on it.
    if (p.x > kSlabMinX + 1.f && p.x < kSlabMaxX - 1.f) {
      ++slabSteps;
      EXPECT_GT(feet(), kSlabTop - 0.03f) << "sank into the slab at x=" << p.x;
      if (slabEvents == "stay") ++slabStepsWithContact;
    }
  }
  EXPECT_GT(highest, kHillTop - 0.3f) << "never climbed the hill";
  EXPECT_GT(slabSteps, 60);
  EXPECT_EQ(slabStepsWithContact, slabSteps) << "a step on the slab without CollisionStay";
  EXPECT_FALSE(touchingSlab);

  // The last second and a half drove it into the trunk, which held it at its bark.
  EXPECT_LT(trunkGap(), 0.05f) << "never reached the trunk";
  EXPECT_EQ(pairEvents(world, character, trunk), "stay");

  // Left alone it comes out of the trunk altogether and rests on the ground.
  for (int i = 0; i < 30; ++i) world.step(kStep);
  const glm::vec3 rest = world.position(character);
  EXPECT_GT(trunkGap(), -0.005f);
  EXPECT_NEAR(feet(), groundAt(rest.x, rest.z), 0.05f);
  EXPECT_TRUE(upright());
}

// A teleport moves the character but leaves its fall alone, so it settles on the ground.
TEST_F(CharacterOnTerrain, TeleportKeepsFallingSpeed) {
  world.setTransform(character, {6.f, 5.f, kLane}, heading);
  for (int i = 0; i < 10; ++i) world.step(kStep);
  const float falling = world.linearVelocity(character).y;
  ASSERT_LT(falling, -1.f);
  world.setTransform(character, {7.f, 4.f, kLane}, heading);
  EXPECT_FLOAT_EQ(world.linearVelocity(character).y, falling);
  for (int i = 0; i < 120; ++i) walk(0.f);
  EXPECT_NEAR(feet(), groundAt(7.f, kLane), 0.05f);
  EXPECT_NEAR(world.position(character).x, 7.f, 0.01f);
}

}  // namespace
}  // namespace wt
