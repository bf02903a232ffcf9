// Animals on the navigation surface a level builds for itself: land animals patrolling round a
// lake among trees and rocks, and a water predator following a swimmer in the lake.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "WorldTestSupport.h"
#include "engine/nav/NavigationAgent.h"
#include "engine/nav/NavigationSurface.h"
#include "engine/physics/ShapeVolumes.h"
#include "engine/world/HeightFieldVolume.h"
#include "engine/world/WaterSurface.h"

namespace wt {
namespace {

constexpr float kLakeRadius = 12.f;
constexpr float kRing = 26.f;  // patrol points stand on a ring round the lake

float ground(float x, float z) {
  const float r = std::hypot(x, z);
  const float t = std::clamp((r - kLakeRadius) / 3.f, 0.f, 1.f);  // the shore
  const float land = 0.4f + 0.3f * std::sin(x * 0.21f) * std::cos(z * 0.17f);
  return -1.5f + (land + 1.5f) * t * t * (3.f - 2.f * t);
}

// Walks from patrol point to patrol point, never picking the one it has just reached.
class Patrol : public Component {
 public:
  std::vector<glm::vec3> points;
  std::mt19937 rng{7};
  int current = 0;
  int arrivals = 0;
  NavigationAgent* agent = nullptr;

  void start() override {
    agent = object().get<NavigationAgent>();
    current = int(rng() % points.size());
    agent->setDestination(points[current]);
  }
  void update() override {
    if (!agent->hasArrived()) return;
    ++arrivals;
    int next = current;
    while (next == current) next = int(rng() % points.size());
    current = next;
    agent->setDestination(points[current]);
  }
};

class Lakeside : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime& rt = w.world.runtime;
    rt.developmentBuild = true;
    SceneObject* level = rt.createObject("Island");
    level->add<Terrain>()->setHeights(test::makeField(90, 1.f, ground));
    level->add<HeightFieldVolume>();
    surface = level->add<NavigationSurface>();

    SceneObject* lake = rt.createObject("Tile", level);
    lake->add<WaterSurface>()->size = {2.f * kLakeRadius + 2.f, 2.f * kLakeRadius + 2.f};

    // Trees and rocks on the land between the shore and the edge, none on a patrol point.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> angle(0.f, 6.2832f), radius(kLakeRadius + 5.f, 40.f);
    int trees = 0, rocks = 0;
    while (trees + rocks < 40) {
      const float a = angle(rng), r = radius(rng);
      const glm::vec3 at{r * std::cos(a), 0.f, r * std::sin(a)};
      if (std::abs(r - kRing) < 2.5f) continue;
      SceneObject* o = rt.createObject(trees < 30 ? "Tree" : "Rock", level);
      o->setPosition({at.x, ground(at.x, at.z), at.z});
      if (trees < 30) {
        auto* trunk = o->add<CapsuleVolume>();
        trunk->radius = 0.4f;
        trunk->height = 4.f;
        trunk->center = {0.f, 2.f, 0.f};
        ++trees;
      } else {
        auto* stone = o->add<BoxVolume>();
        stone->size = {2.f, 1.5f, 1.5f};
        stone->center = {0.f, 0.75f, 0.f};
        o->setEulerAngles({0.f, 40.f * float(rocks), 0.f});
        ++rocks;
      }
    }
    for (int i = 0; i < 8; ++i) {
      const float a = 6.2832f * float(i) / 8.f;
      const float x = kRing * std::cos(a), z = kRing * std::sin(a);
      points.push_back({x, ground(x, z), z});
    }
  }

  // An animal with its own collision capsule, as the game's have.
  SceneObject* animal(const std::string& name, glm::vec3 at, NavAgentArea area) {
    SceneObject* o = w.world.runtime.createObject(name);
    o->setPosition(at);
    auto* body = o->add<CapsuleVolume>();
    body->radius = 0.4f;
    body->height = 1.2f;
    body->center = {0.f, 0.6f, 0.f};
    auto* agent = o->add<NavigationAgent>();
    agent->area = area;
    agent->radius = 0.4f;
    return o;
  }

  const NavMesh& mesh() const { return w.navigation.mesh(); }

  test::WorldSystems w;
  NavigationSurface* surface = nullptr;
  std::vector<glm::vec3> points;
};

TEST_F(Lakeside, TwentyLandAnimalsPatrolForAMinuteOnLandWithoutStalling) {
  std::vector<Patrol*> patrols;
  for (int i = 0; i < 20; ++i) {
    const glm::vec3 p = points[size_t(i) % points.size()] + glm::vec3(float(i / 8) * 1.5f, 0.f, 1.f);
    SceneObject* o = animal("Deer" + std::to_string(i), {p.x, ground(p.x, p.z), p.z}, NavAgentArea::Land);
    o->get<NavigationAgent>()->stoppingDistance = 1.5f;
    auto* patrol = o->add<Patrol>();
    patrol->points = points;
    patrol->rng.seed(100 + i);
    patrols.push_back(patrol);
  }
  w.world.frames(1);
  ASSERT_TRUE(w.navigation.ready());
  // The layout: the island and the lake, the 40 obstacles and none of the animals' capsules.
  EXPECT_EQ(surface->gather().obstacles.size(), 40u);
  EXPECT_TRUE(std::any_of(w.world.logLines.begin(), w.world.logLines.end(),
                          [](const std::string& l) { return l.find("navigation surface built in") == 0; }));

  std::vector<glm::vec3> lastMoved(patrols.size());
  std::vector<int> stillFrames(patrols.size(), 0);
  for (int frame = 0; frame < 60 * 60; ++frame) {
    w.world.frames(1);
    for (size_t i = 0; i < patrols.size(); ++i) {
      const glm::vec3 p = patrols[i]->object().position();
      ASSERT_TRUE(mesh().isOnArea(p, NavArea::Land)) << "animal " << i << " left the land at frame " << frame;
      ASSERT_GT(ground(p.x, p.z), -0.2f) << "animal " << i << " out over the lake at frame " << frame;
      if (test::horizontalDistance(p, lastMoved[i]) > 0.2f) {
        lastMoved[i] = p;
        stillFrames[i] = 0;
      } else {
        ASSERT_LT(++stillFrames[i], 5 * 60) << "animal " << i << " stalled at " << p.x << ", " << p.z;
      }
    }
  }
  for (size_t i = 0; i < patrols.size(); ++i) EXPECT_GE(patrols[i]->arrivals, 3) << "animal " << i;
}

TEST_F(Lakeside, WaterPredatorFollowsASwimmerAndStaysInTheWater) {
  SceneObject* croc = animal("Crocodile", {-6.f, 0.f, 0.f}, NavAgentArea::Water);
  auto* agent = croc->get<NavigationAgent>();
  agent->speed = 2.5f;
  SceneObject* swimmer = w.world.runtime.createObject("Swimmer");
  float closest = 1e9f, latest = 0.f;
  for (int frame = 0; frame < 20 * 60; ++frame) {
    const float t = float(frame) * test::kFrame;
    // Round the middle of the lake at 1 unit per second.
    swimmer->setPosition({6.f * std::cos(t / 6.f), 0.f, 6.f * std::sin(t / 6.f)});
    agent->setDestination(swimmer->position());
    w.world.frames(1);
    const glm::vec3 p = croc->position();
    ASSERT_TRUE(mesh().isOnArea(p, NavArea::Water)) << "left the water at frame " << frame;
    latest = test::horizontalDistance(p, swimmer->position());
    if (t > 12.f) closest = std::min(closest, latest);
    // On its way it faces where it swims.
    if (frame == 3 * 60) {
      ASSERT_GT(glm::length(agent->velocity()), 1.f);
      EXPECT_GT(glm::dot(croc->forward(), glm::normalize(agent->velocity())), 0.9f);
    }
  }
  EXPECT_LT(latest, 2.f);
  EXPECT_LT(closest, 1.5f);
}

// A land animal asked to go into the lake stops at the shore; moved by hand, it carries on from
// where it was put.
TEST_F(Lakeside, AgentsStayOnTheirAreasAndFollowTheirObjects) {
  SceneObject* deer = animal("Deer", points[0], NavAgentArea::Land);
  auto* agent = deer->get<NavigationAgent>();
  w.world.frames(1);
  ASSERT_TRUE(agent->placed());
  ASSERT_TRUE(agent->setDestination({kLakeRadius - 2.5f, 0.f, 0.f}));
  EXPECT_GT(std::hypot(agent->destination().x, agent->destination().z), kLakeRadius);
  w.world.frames(20 * 60);
  EXPECT_TRUE(agent->hasArrived());
  EXPECT_TRUE(mesh().isOnArea(deer->position(), NavArea::Land));

  deer->setPosition(points[4]);
  agent->setDestination(points[5]);
  w.world.frames(2);
  EXPECT_LT(test::horizontalDistance(deer->position(), points[4]), 0.5f);
  agent->speed = 0.f;
  const glm::vec3 halted = deer->position();
  w.world.frames(120);
  EXPECT_LT(test::horizontalDistance(deer->position(), halted), 0.3f);
  EXPECT_FALSE(agent->hasArrived());
}

}  // namespace
}  // namespace wt
