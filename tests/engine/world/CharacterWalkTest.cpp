// The character as the game drives it: a dynamic, upright rigid body carried forward by its
// transform from the joystick axes, over a hill, past a trunk and a rock it brushes, down the
// shore and onto the water surface, whose contact tells it that it swims.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "WorldTestSupport.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeVolumes.h"
#include "engine/world/HeightFieldVolume.h"
#include "engine/world/WaterSurface.h"

namespace wt {
namespace {

using test::ContactLog;
using test::StickWalker;

constexpr float kRadius = 0.4f;
constexpr float kTrunkX = -2.f, kTrunkZ = 0.75f, kTrunkRadius = 0.4f;
constexpr float kRockX = 2.f, kRockZ = -1.f;
constexpr float kShoreStart = 4.f, kShoreEnd = 7.f, kWaterStartX = 5.f;

float ground(float x, float z) {
  float h = 0.3f + 2.5f * std::exp(-((x + 8.f) * (x + 8.f) + z * z) / 18.f);
  const float t = std::clamp((x - kShoreStart) / (kShoreEnd - kShoreStart), 0.f, 1.f);
  return h - 1.8f * t * t * (3.f - 2.f * t);
}

class CharacterWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime& rt = w.world.runtime;
    SceneObject* terrain = rt.createObject("Ground");
    terrain->add<Terrain>()->setHeights(test::makeField(64, 1.f, ground));
    terrain->add<HeightFieldVolume>();

    SceneObject* water = rt.createObject("Tile");
    water->setPosition({kWaterStartX + 10.f, 0.f, 0.f});
    water->add<WaterSurface>()->size = {20.f, 20.f};

    SceneObject* trunk = rt.createObject("Trunk");
    trunk->setPosition({kTrunkX, ground(kTrunkX, kTrunkZ) + 2.f, kTrunkZ});
    auto* bark = trunk->add<CapsuleVolume>();
    bark->radius = kTrunkRadius;
    bark->height = 6.f;

    SceneObject* rock = rt.createObject("Rock");
    rock->setPosition({kRockX, ground(kRockX, kRockZ), kRockZ});
    auto* stone = rock->add<BoxVolume>();
    stone->size = {1.f, 1.2f, 1.f};
    stone->center = {0.f, 0.6f, 0.f};

    character = rt.createObject("Character");
    character->setTag("Player");
    character->setPosition({-16.f, ground(-16.f, 0.f) + 0.05f, 0.f});
    character->setEulerAngles({0.f, 90.f, 0.f});  // facing +X
    auto* body = character->add<RigidBody>();
    body->mass = 60.f;
    body->freezeRotationX = body->freezeRotationZ = true;
    auto* capsule = character->add<CapsuleVolume>();
    capsule->radius = kRadius;
    capsule->height = 1.6f;
    capsule->center = {0.f, 0.8f, 0.f};
    walker = character->add<StickWalker>();
    contacts = character->add<ContactLog>();
  }

  float surfaceUnder(const glm::vec3& p) const {
    const bool overWater = p.x > kWaterStartX && std::abs(p.z) < 10.f;
    return overWater ? std::max(ground(p.x, p.z), 0.f) : ground(p.x, p.z);
  }

  test::WorldSystems w;
  SceneObject* character = nullptr;
  StickWalker* walker = nullptr;
  ContactLog* contacts = nullptr;
};

TEST_F(CharacterWalk, TenSecondsOfStickOverHillAndShoreIntoTheWater) {
  float highest = -10.f;
  int swimFrames = 0;
  for (int i = 0; i < 600; ++i) {
    const float t = float(i) * test::kFrame;
    walker->axisY = 1.f;
    walker->axisX = 0.15f * std::sin(t * 1.7f);  // a player never holds the stick quite straight
    w.world.frames(1);

    const glm::vec3 p = character->position();
    ASSERT_GT(glm::dot(character->up(), glm::vec3(0, 1, 0)), 0.999f) << "tipped over at frame " << i;
    ASSERT_GT(p.y, surfaceUnder(p) - 0.1f) << "sank into the ground at x=" << p.x << ", frame " << i;
    ASSERT_GT(std::hypot(p.x - kTrunkX, p.z - kTrunkZ), kTrunkRadius + kRadius - 0.06f) << "inside the trunk";
    highest = std::max(highest, p.y);

    // The contact with the water surface says whether it swims.
    const std::string seen = contacts->take();
    if (p.x > kWaterStartX + 1.5f) {
      ++swimFrames;
      EXPECT_NE(seen.find("stay Tile"), std::string::npos) << "no stay with the water at frame " << i;
      EXPECT_TRUE(walker->onWater) << "x=" << p.x;
    } else if (p.x < kWaterStartX - 0.6f) {
      EXPECT_FALSE(walker->onWater) << "x=" << p.x;
    }
  }
  EXPECT_GT(highest, 2.4f) << "never went over the hill";
  EXPECT_GT(swimFrames, 60) << "never got into the water";
  EXPECT_TRUE(walker->onWater);

  // Turned round and walked back ashore, the flag clears when the contact ends.
  character->setEulerAngles({0.f, -90.f, 0.f});
  for (int i = 0; i < 240 && character->position().x > kWaterStartX - 1.f; ++i) {
    walker->axisX = 0.f;
    w.world.frames(1);
  }
  ASSERT_LT(character->position().x, kWaterStartX - 0.6f);
  EXPECT_FALSE(walker->onWater);
}

}  // namespace
}  // namespace wt
