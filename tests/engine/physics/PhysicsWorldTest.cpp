// Stepping, motion kinds, shapes and queries of the physics world.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "PhysicsTestSupport.h"

namespace wt {
namespace {

using test::bodyOf;
using test::pairEvents;

// Passed as the frame time, this is worth exactly one fixed sub-step, so the number of step(kStep)
// calls equals the number of sub-steps run.
constexpr float kStep = 1.f / 60.f;
constexpr float kGravity = 9.81f;
// glm's constructor takes w first, so this is no rotation.
constexpr glm::quat kIdentity{1.f, 0.f, 0.f, 0.f};

// Nothing lies below the ball in the tests that use it, so only gravity and the motion switches
// change its speed.
BodyId addFallingBall(PhysicsWorld& world, glm::vec3 at = {0, 100, 0}) {
  return world.addBody(bodyOf(ShapeDesc::sphere(0.5f), MotionKind::Dynamic, at));
}

// A free fall's speed counts the sub-steps: each adds g * fixed step.
TEST(PhysicsStep, RunsWholeFixedSubStepsOfScaledTime) {
  struct Case {
    const char* name;
    std::vector<float> frames;
    int subSteps;
  };
  // A frame of 1 s would need 60 sub-steps but runs 5. The rest is dropped, so a normal frame
  // after it adds just one, giving 6. Three half frames make 1.5 steps: one runs and half a step
  // stays waiting. If negative time were added up, the last case would run none.
  const Case cases[] = {
      {"thirty frames are half a second", std::vector<float>(30, kStep), 30},
      {"paused frames run nothing", {0.f, 0.f, 0.f}, 0},
      {"half frames add up", {kStep / 2, kStep / 2, kStep / 2}, 1},
      {"a long frame is capped", {1.f}, 5},
      {"time beyond the cap is dropped", {1.f, kStep}, 6},
      {"negative time is ignored", {-1.f, kStep}, 1},
  };
  for (const Case& c : cases) {
    // Each case needs its own world, as time left over from one case would count towards the next.
    PhysicsWorld world;
    const BodyId ball = addFallingBall(world);
    for (float dt : c.frames) world.step(dt);
    // One sub-step changes the speed by 9.81 / 60 = 0.1635, far more than the tolerance, so a
    // count wrong by even one fails. Thirty sub-steps give -4.905.
    EXPECT_NEAR(world.linearVelocity(ball).y, -kGravity * kStep * float(c.subSteps), 1e-3f) << c.name;
  }
}

TEST(PhysicsStep, PausedStepKeepsContactsButDeliversPendingEnds) {
  PhysicsWorld world;
  const BodyId a = world.addBody(bodyOf(ShapeDesc::sphere(0.5f), MotionKind::Kinematic, {0, 0, 0}));
  // The centres are 0.8 apart and the radii add up to 1, so the balls overlap by 0.2. Both are
  // kinematic, so the contact does not push them apart and lasts until one is disabled.
  const BodyId b = world.addBody(bodyOf(ShapeDesc::sphere(0.5f), MotionKind::Kinematic, {0.8f, 0, 0}));
  world.step(kStep);
  ASSERT_EQ(pairEvents(world, a, b), "begin");
  // A step of zero time clears the last events but must not forget the pair, or the next real step
  // would say "begin" again instead of "stay".
  world.step(0.f);
  EXPECT_EQ(pairEvents(world, a, b), "");
  world.step(kStep);
  EXPECT_EQ(pairEvents(world, a, b), "stay");
  // Disabling ends the contact between steps. The end waits for the next step, and even a paused
  // one must deliver it. It reads "end" without "!" because the body still exists.
  world.setEnabled(b, false);
  world.step(0.f);
  EXPECT_EQ(pairEvents(world, a, b), "end");
}

TEST(PhysicsBodies, MotionAndGravitySwitches) {
  PhysicsWorld world;
  const BodyId ball = addFallingBall(world);
  for (int i = 0; i < 10; ++i) world.step(kStep);
  const float y = world.position(ball).y;
  ASSERT_LT(y, 100.f);

  // Made kinematic (carried off by something else), it no longer falls.
  world.setMotion(ball, MotionKind::Kinematic);
  for (int i = 0; i < 10; ++i) world.step(kStep);
  EXPECT_FLOAT_EQ(world.position(ball).y, y);
  EXPECT_EQ(world.motion(ball), MotionKind::Kinematic);

  // The ball had reached about 1.6 units per second before it became kinematic. Staying at y
  // without gravity shows that this old speed does not come back with dynamic motion.
  world.setMotion(ball, MotionKind::Dynamic);
  world.setGravityEnabled(ball, false);
  for (int i = 0; i < 10; ++i) world.step(kStep);
  EXPECT_FLOAT_EQ(world.position(ball).y, y);

  world.setGravityEnabled(ball, true);
  world.step(kStep);
  EXPECT_LT(world.position(ball).y, y);
}

TEST(PhysicsBodies, KinematicBodyPushesDynamicOne) {
  PhysicsWorld world;
  // The floor's top is at y = 0, so the crate and the pusher, with half extents of 0.5, both start
  // resting at y = 0.5.
  world.addBody(bodyOf(ShapeDesc::box({20, 0.5f, 20}), MotionKind::Static, {0, -0.5f, 0}));
  const BodyId crate = world.addBody(bodyOf(ShapeDesc::box(glm::vec3(0.5f)), MotionKind::Dynamic, {2, 0.5f, 0}));
  const BodyId pusher = world.addBody(bodyOf(ShapeDesc::box(glm::vec3(0.5f)), MotionKind::Kinematic, {0, 0.5f, 0}));
  // The pusher moves 0.05 per frame, from x = 0 to 6. It touches the crate when the centres are 1
  // apart, at about x = 1 after 20 frames, and pushes it from then on.
  for (int i = 1; i <= 120; ++i) {
    world.setTransform(pusher, {0.05f * float(i), 0.5f, 0}, kIdentity);
    world.step(kStep);
  }
  // Touching boxes have centres 1 apart; 0.9 leaves room for a slight overlap while pushing.
  EXPECT_GT(world.position(crate).x, world.position(pusher).x + 0.9f);
  // The crate's resistance must not hold a kinematic body back from the place it was given.
  EXPECT_NEAR(world.position(pusher).x, 6.f, 1e-4f);
}

TEST(PhysicsBodies, ShapeOffsetMovesTheVolumeNotTheBody) {
  PhysicsWorld world;
  BodyDesc d = bodyOf(ShapeDesc::box(glm::vec3(0.5f)), MotionKind::Static, {3, 0, 0});
  // The box's centre is at y = 2 and its top at 2.5, while position() still answers with the
  // body's own origin. After the move to y = 1 the top is at 3.5, so the offset follows the body.
  d.shapeOffset = {0, 2, 0};
  const BodyId id = world.addBody(d);
  EXPECT_EQ(world.position(id), glm::vec3(3, 0, 0));
  const auto hit = world.raycast({3, 10, 0}, {3, -10, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 2.5f, 1e-4f);

  world.setTransform(id, {5, 1, 0}, kIdentity);
  EXPECT_EQ(world.position(id), glm::vec3(5, 1, 0));
  const auto moved = world.raycast({5, 10, 0}, {5, -10, 0});
  ASSERT_TRUE(moved);
  EXPECT_NEAR(moved->point.y, 3.5f, 1e-4f);
}

TEST(PhysicsBodies, RejectsShapesOutOfTheirLimits) {
  HeightFieldDesc shortField;
  shortField.columns = shortField.rows = 3;
  // A field of 3 by 3 needs 9 heights, so this is one short. flatField has all 9 and is refused
  // below only for being dynamic.
  shortField.heights.assign(8, 0.f);
  HeightFieldDesc flatField = shortField;
  flatField.heights.assign(9, 0.f);
  struct Case {
    const char* name;
    ShapeDesc shape;
    MotionKind motion;
  };
  // The capsule's 0.9 is less than its two caps of 0.5 together. The mesh has vertices 0 to 2, so
  // index 3 is the first bad one, and two indices make no whole triangle.
  const Case cases[] = {
      {"flat box", ShapeDesc::box({1, 0, 1}), MotionKind::Static},
      {"capsule shorter than its caps", ShapeDesc::capsule(0.5f, 0.9f), MotionKind::Static},
      {"sphere without radius", ShapeDesc::sphere(0.f), MotionKind::Static},
      {"heights missing", ShapeDesc::heights(shortField), MotionKind::Static},
      {"dynamic height field", ShapeDesc::heights(flatField), MotionKind::Dynamic},
      {"mesh index out of range", ShapeDesc::triangleMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}),
       MotionKind::Static},
      {"mesh with a loose index", ShapeDesc::triangleMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}),
       MotionKind::Static},
  };
  PhysicsWorld world;
  for (const Case& c : cases)
    EXPECT_THROW(world.addBody(bodyOf(c.shape, c.motion, {0, 0, 0})), std::invalid_argument) << c.name;
  // A refused shape must leave no half-made body in the world.
  EXPECT_EQ(world.bodyCount(), 0u);

  const BodyId field = world.addBody(bodyOf(ShapeDesc::heights(flatField), MotionKind::Static, {0, 0, 0}));
  // The rule against dynamic height fields also holds after creation, and the refused change
  // leaves the old motion in place.
  EXPECT_THROW(world.setMotion(field, MotionKind::Dynamic), std::invalid_argument);
  EXPECT_EQ(world.motion(field), MotionKind::Static);
}

// Stacks three static bodies over (14, 14) for rays and overlaps to tell apart: the trigger from y
// = 7 to 9, the rock from 5.5 to 6.5 and the slope's surface at 3.
class PhysicsQueries : public ::testing::Test {
 public:
  void SetUp() override {
    // A slope rising one unit per cell along X, its corner at (10, 1, 10).
    HeightFieldDesc field;
    // Five samples 2 units apart span 8 units, so the field covers 10 to 18 along X and Z. The
    // surface height is 1 + (x - 10) / 2, which is 3 at x = 14.
    field.columns = field.rows = 5;
    field.cellSize = 2.f;
    field.origin = {10, 1, 10};
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 5; ++col) field.heights.push_back(float(col));
    ground = world.addBody(bodyOf(ShapeDesc::heights(field), MotionKind::Static, {0, 0, 0}, 100));

    BodyDesc zone = bodyOf(ShapeDesc::box(glm::vec3(1.f)), MotionKind::Static, {14, 8, 14}, 200);
    zone.isTrigger = true;
    trigger = world.addBody(zone);
    BodyDesc rockDesc = bodyOf(ShapeDesc::box(glm::vec3(0.5f)), MotionKind::Static, {14, 6, 14}, 300);
    // A mask of 1 misses the rock and a mask of 2 finds it, while the ground keeps its default
    // layers.
    rockDesc.layers = 2;
    rock = world.addBody(rockDesc);
  }

  PhysicsWorld world;
  BodyId ground, trigger, rock;
};

TEST_F(PhysicsQueries, RaycastFindsTheClosestVisibleBody) {
  struct Case {
    const char* name;
    QueryFilter filter;
    float x;
    // A pointer to member lets the table name a body of the fixture; the id is read through `this`
    // when the case runs.
    BodyId PhysicsQueries::*expect;
    float y;
  };
  const Case cases[] = {
      {"solid bodies only", {}, 14.f, &PhysicsQueries::rock, 6.5f},
      {"with triggers", {~0u, true}, 14.f, &PhysicsQueries::trigger, 9.f},
      {"masked to the ground's layer", {1u, false}, 14.f, &PhysicsQueries::ground, 3.f},
      {"height field between samples", {}, 11.f, &PhysicsQueries::ground, 1.5f},
  };
  for (const Case& c : cases) {
    const auto hit = world.raycast({c.x, 20, 14}, {c.x, -20, 14}, c.filter);
    ASSERT_TRUE(hit) << c.name;
    EXPECT_EQ(hit->body, this->*c.expect) << c.name;
    EXPECT_EQ(hit->userId, world.userId(this->*c.expect)) << c.name;
    EXPECT_NEAR(hit->point.y, c.y, 1e-3f) << c.name;
  }

  const auto slope = world.raycast({13, 20, 13}, {13, -20, 13});
  ASSERT_TRUE(slope);
  // The surface rises 1 for every 2 units of X, so its upward normal points along (-1, 2, 0).
  EXPECT_NEAR(glm::dot(slope->normal, glm::normalize(glm::vec3(-1, 2, 0))), 1.f, 1e-4f);

  EXPECT_FALSE(world.raycast({0, 20, 0}, {0, -20, 0})) << "beside the field";
  world.setEnabled(rock, false);
  const auto past = world.raycast({14, 20, 14}, {14, -20, 14});
  ASSERT_TRUE(past);
  EXPECT_EQ(past->body, ground) << "a disabled body is not hit";
}

TEST_F(PhysicsQueries, OverlapsListEachBodyOnce) {
  // The list starts with a wrong entry to show that each query replaces the old content instead of
  // adding to it.
  std::vector<BodyId> found{ground};
  // The sphere reaches from y = 6.2 to 7.8: into the rock and the trigger, but well above the
  // ground. The trigger counts only when the filter asks for it.
  world.overlapSphere({14, 7, 14}, 0.8f, found);
  EXPECT_EQ(found, std::vector<BodyId>{rock});
  world.overlapSphere({14, 7, 14}, 0.8f, found, {~0u, true});
  EXPECT_EQ(found.size(), 2u);
  // The box covers the whole field between y = 2.5 and 3.5 and cuts the slope from x = 13 to 15.
  // It crosses several cells, yet the ground is listed once.
  world.overlapBox({14, 3, 14}, {4, 0.5f, 4}, kIdentity, found);
  EXPECT_EQ(found, std::vector<BodyId>{ground});
  world.overlapBox({14, 3, 14}, {4, 0.5f, 4}, kIdentity, found, {2u, false});
  EXPECT_TRUE(found.empty());
  world.overlapSphere({0, 30, 0}, 1.f, found);
  EXPECT_TRUE(found.empty());
}

}  // namespace
}  // namespace wt
