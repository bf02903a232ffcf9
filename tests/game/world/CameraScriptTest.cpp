// The scene follow camera's near, middle and far ranges.
#include <gtest/gtest.h>

#include "game/world/CameraScript.h"
#include "support/TestWorld.h"

namespace wt {
namespace {

// Loads a two-object scene, sets the camera at a chosen offset from its target, steps whole frames
// and reads back where the camera ended up. place has to run first in a test, because cam is null
// until then.
class CameraScriptTest : public ::testing::Test {
 protected:
  void place(glm::vec3 camera, glm::vec3 target) {
    world.loadText(R"({"objects": [{"name": "Target"},
        {"name": "Camera", "components": [{"type": "CameraScript", "Target": "Target"}]}]})");
    cam = world.find("Camera");
    world.find("Target")->setPosition(target);
    cam->setPosition(camera);
  }
  test::TestWorld world;
  SceneObject* cam = nullptr;
};

TEST_F(CameraScriptTest, MiddleRangeOnlyTurns) {
  place({0, 12, 12}, {0, 12, 0});
  world.frames(2);
  EXPECT_NEAR(cam->position().z, 12.f, 1e-5);
  EXPECT_NEAR(cam->forward().z, -1.f, 1e-4);
  EXPECT_FLOAT_EQ(cam->get<CameraScript>()->Distance, 12.f);
}

TEST_F(CameraScriptTest, FarRangeFollowsAtThreeUnitsASecondUntilInside15) {
  place({0, 12, 20}, {0, 12, 0});
  world.frames(60);
  EXPECT_NEAR(cam->position().z, 17.f, 1e-3);  // 3 units in one second
  // At 3 / 60 = 0.05 units a frame, the 2 units from 17 to 15 take about 40 frames, so 120 leave
  // the camera long at rest.
  world.frames(120);
  const float z = cam->position().z;
  EXPECT_LT(z, 15.f);
  EXPECT_GT(z, 14.9f);  // stops with the first step inside the range
  world.frames(60);
  EXPECT_FLOAT_EQ(cam->position().z, z);
}

TEST_F(CameraScriptTest, NearRangeRisesToTheMinimumHeightPerUpdate) {
  place({0, 8, 5}, {0, 8, 0});
  world.frames(10);
  EXPECT_NEAR(cam->position().y, 8.3f, 1e-4);
  EXPECT_NEAR(cam->position().z, 5.f, 1e-5);  // it does not back away
  // At 0.03 a frame 200 frames would add 6, so an exact 10 shows the rise is capped.
  world.frames(200);
  EXPECT_FLOAT_EQ(cam->position().y, 10.f);
}

TEST_F(CameraScriptTest, PausedGameStopsFollowingButNotRising) {
  place({0, 8, 30}, {0, 8, 0});
  world.runtime.time().timeScale = 0.f;
  world.frames(10);
  EXPECT_NEAR(cam->position().z, 30.f, 1e-5);
  EXPECT_NEAR(cam->position().y, 8.3f, 1e-4);
}

}  // namespace
}  // namespace wt
