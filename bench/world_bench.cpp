// The world's budget on a full level as the components run it: a 200 x 200 island round a lake,
// 300 static props (trees, rocks, crates), 40 animals on navigation agents (35 on land, 5 in the
// water), each with its own collision capsule, and one character walking by its transform. Reports
// the navigation surface's build (gathering the level included) and, per frame, the navigation
// and physics steps the frame loop runs. Target: both steps together under 1 ms a frame on one
// core; run under `taskset -c 0` for the one-core figure of the build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/host/EngineComponents.h"
#include "engine/nav/NavigationAgent.h"
#include "engine/nav/NavigationSurface.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeVolumes.h"
#include "engine/world/HeightFieldVolume.h"
#include "engine/world/Terrain.h"
#include "engine/world/WaterSurface.h"

namespace {

using namespace wt;
using Clock = std::chrono::steady_clock;

constexpr float kHalf = 100.f;
constexpr float kLake = 22.f;

float ground(float x, float z) {
  const float r = std::hypot(x, z);
  const float shore = std::clamp((r - kLake) / 4.f, 0.f, 1.f);
  const float coast = std::clamp((92.f - r) / 6.f, 0.f, 1.f);  // the sea beyond the island's edge
  const float hills = 1.2f + 2.5f * (0.5f + 0.5f * std::sin(x * 0.07f) * std::cos(z * 0.05f));
  return -2.f + (hills + 2.f) * shore * coast;
}

// Where the frame's time goes: a subsystem that only notes the clock, put between the others.
struct Mark : Subsystem {
  Clock::time_point at;
  void physics(float) override { at = Clock::now(); }
};

// Picks another point when it arrives, as the game's animals do (without their rests).
class Wander : public Component {
 public:
  std::vector<glm::vec3> points;
  std::mt19937 rng;
  void update() override {
    auto* agent = object().get<NavigationAgent>();
    if (agent->hasDestination() && !agent->hasArrived()) return;
    agent->setDestination(points[rng() % points.size()]);
  }
};

// Walks a wide circle by its transform, as the character does from the stick.
class Stroll : public Component {
 public:
  void update() override {
    object().rotateY(12.f * time().deltaTime);
    object().moveForward(3.f * time().deltaTime);
  }
};

struct Level {
  Runtime runtime;
  Mark beforeNav;
  std::unique_ptr<NavigationSystem> navigation;
  Mark beforePhysics;
  std::unique_ptr<PhysicsSystem> physics;
  Mark after;
  NavigationSurface* surface = nullptr;

  Level() {
    registerEngineComponents();
    runtime.addSubsystem(&beforeNav);
    navigation = std::make_unique<NavigationSystem>(runtime);
    runtime.addSubsystem(&beforePhysics);
    physics = std::make_unique<PhysicsSystem>(runtime);
    runtime.addSubsystem(&after);

    SceneObject* island = runtime.createObject("Island");
    HeightField f;
    f.columns = f.rows = 201;
    f.cellSize = 1.f;
    f.originX = f.originZ = -kHalf;
    for (int r = 0; r < f.rows; ++r)
      for (int c = 0; c < f.columns; ++c) f.heights.push_back(ground(-kHalf + float(c), -kHalf + float(r)));
    island->add<Terrain>()->setHeights(std::move(f));
    island->add<HeightFieldVolume>();
    surface = island->add<NavigationSurface>();
    surface->setEnabled(false);  // built when the benchmark says
    runtime.createObject("Tile", island)->add<WaterSurface>()->size = {2.f * kLake + 4.f, 2.f * kLake + 4.f};

    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coord(-85.f, 85.f), unit(0.f, 1.f);
    auto landPoint = [&] {
      for (;;) {
        const float x = coord(rng), z = coord(rng);
        const float r = std::hypot(x, z);
        if (r > kLake + 6.f && r < 85.f) return glm::vec3(x, ground(x, z), z);
      }
    };
    for (int i = 0; i < 300; ++i) {
      SceneObject* prop = runtime.createObject(i < 150 ? "Tree" : i < 250 ? "Rock" : "Crate", island);
      prop->setPosition(landPoint());
      prop->setEulerAngles({0.f, 360.f * unit(rng), 0.f});
      if (i < 150) {
        auto* trunk = prop->add<CapsuleVolume>();
        trunk->radius = 0.35f;
        trunk->height = 5.f;
        trunk->center = {0.f, 2.5f, 0.f};
      } else {
        prop->add<RigidBody>()->isKinematic = true;  // the game's obstacles carry one, held still
        auto* box = prop->add<BoxVolume>();
        box->size = i < 250 ? glm::vec3(1.6f, 1.2f, 1.4f) : glm::vec3(1.f);
        box->center = {0.f, 0.5f * box->size.y, 0.f};
      }
    }
    std::vector<glm::vec3> land, water;
    for (int i = 0; i < 24; ++i) land.push_back(landPoint());
    for (int i = 0; i < 8; ++i) {
      const float a = 6.2832f * float(i) / 8.f;
      water.push_back({0.7f * kLake * std::cos(a), 0.f, 0.7f * kLake * std::sin(a)});
    }
    for (int i = 0; i < 40; ++i) {
      const bool swims = i >= 35;
      SceneObject* animal = runtime.createObject(swims ? "Crocodile" : "Deer");
      animal->setPosition(swims ? water[size_t(i) % water.size()] : land[size_t(i) % land.size()]);
      auto* body = animal->add<CapsuleVolume>();
      body->radius = 0.4f;
      body->height = 1.2f;
      body->center = {0.f, 0.6f, 0.f};
      auto* agent = animal->add<NavigationAgent>();
      agent->area = swims ? NavAgentArea::Water : NavAgentArea::Land;
      agent->stoppingDistance = 1.f;
      auto* wander = animal->add<Wander>();
      wander->points = swims ? water : land;
      wander->rng.seed(uint32_t(i));
    }
    SceneObject* character = runtime.createObject("Character");
    character->setTag("Player");
    const glm::vec3 start = landPoint();
    character->setPosition(start);
    auto* body = character->add<RigidBody>();
    body->mass = 60.f;
    body->freezeRotationX = body->freezeRotationZ = true;
    auto* capsule = character->add<CapsuleVolume>();
    capsule->radius = 0.4f;
    capsule->height = 1.6f;
    capsule->center = {0.f, 0.8f, 0.f};
    character->add<Stroll>();
  }
  ~Level() {
    runtime.shutdown();
    physics.reset();
    navigation.reset();
    runtime.removeSubsystem(&beforeNav);
    runtime.removeSubsystem(&beforePhysics);
    runtime.removeSubsystem(&after);
  }
};

void BM_NavigationSurfaceBuild(benchmark::State& state) {
  Level level;
  size_t obstacles = 0;
  for (auto _ : state) {
    if (!level.surface->build()) state.SkipWithError("the surface was not built");
    obstacles = level.surface->gather().obstacles.size();
  }
  state.counters["obstacles"] = double(obstacles);
  state.counters["polygons"] = level.navigation->mesh().polygonCount();
}
BENCHMARK(BM_NavigationSurfaceBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WorldFrame(benchmark::State& state) {
  Level level;
  level.surface->build();
  for (int i = 0; i < 120; ++i) level.runtime.frame(1.f / 60.f);  // everyone on the move
  double nav = 0, physics = 0;
  for (auto _ : state) {
    level.runtime.frame(1.f / 60.f);
    nav += std::chrono::duration<double>(level.beforePhysics.at - level.beforeNav.at).count();
    physics += std::chrono::duration<double>(level.after.at - level.beforePhysics.at).count();
  }
  const double frames = double(state.iterations());
  state.counters["nav_ms"] = 1000.0 * nav / frames;
  state.counters["physics_ms"] = 1000.0 * physics / frames;
  state.counters["nav+physics_ms"] = 1000.0 * (nav + physics) / frames;
  int moving = 0;
  for (SceneObject* o : level.runtime.roots()) {
    if (auto* agent = o->get<NavigationAgent>(); agent && glm::length(agent->velocity()) > 0.5f) ++moving;
  }
  state.counters["agents_moving"] = moving;
  state.counters["contacts"] = double(level.physics->world().events().size());
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
