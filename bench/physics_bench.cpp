// Physics budget: one 1/60 s step of a full level — 300 static props on a height field, 40
// animals moved kinematically along their paths and the player's dynamic character.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace {

constexpr float kStep = 1.f / 60.f;
constexpr int kSamples = 201;  // 200 m square, 1 m cells
constexpr float kCell = 1.f;
constexpr glm::quat kIdentity{1.f, 0.f, 0.f, 0.f};

// The product of sine and cosine stays within -1 to 1, so heights run from 0 to 6. The terrain
// samples, the props, the animals and the player's start all take their height from this one
// function, which keeps them in agreement.
float groundAt(float x, float z) { return 3.f * std::sin(x * 0.05f) * std::cos(z * 0.04f) + 3.f; }

// One animal's circular path. centre is a point on the ground plane, so its y holds the world z;
// phase is in radians and speed in radians per second.
struct Animal {
  wt::BodyId body;
  glm::vec2 centre;
  float radius, phase, speed;
};

struct Level {
  wt::PhysicsWorld world;
  std::vector<Animal> animals;
  wt::BodyId player;
  float time = 0.f;

  Level() {
    wt::HeightFieldDesc field;
    field.columns = field.rows = kSamples;
    field.cellSize = kCell;
    for (int row = 0; row < kSamples; ++row)
      for (int col = 0; col < kSamples; ++col) field.heights.push_back(groundAt(float(col), float(row)));
    wt::BodyDesc terrain;
    terrain.shape = wt::ShapeDesc::heights(std::move(field));
    world.addBody(terrain);

    // The fixed seed gives the same layout on every run. Adding or reordering a draw moves
    // everything placed after it, and timings then stop being comparable with earlier ones.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> across(5.f, 195.f), unit(0.f, 1.f);
    for (int i = 0; i < 300; ++i) {
      wt::BodyDesc prop;
      const float x = across(rng), z = across(rng);
      if (i % 2 == 0) {
        prop.shape = wt::ShapeDesc::cylinder(0.3f + 0.2f * unit(rng), 6.f);  // trees
        prop.position = {x, groundAt(x, z) + 2.5f, z};
      } else {
        prop.shape = wt::ShapeDesc::box(glm::vec3(0.4f + 0.6f * unit(rng)));  // rocks and crates
        prop.position = {x, groundAt(x, z), z};
      }
      world.addBody(prop);
    }

    for (int i = 0; i < 40; ++i) {
      // Braced initialisers are evaluated left to right, so the draws keep a defined order. Radius
      // comes out between 3 and 8, speed between 0.2 and 0.5.
      Animal a{{}, {across(rng), across(rng)}, 3.f + 5.f * unit(rng), 6.28f * unit(rng), 0.2f + 0.3f * unit(rng)};
      wt::BodyDesc d;
      d.shape = wt::ShapeDesc::capsule(0.4f, 1.4f);
      d.motion = wt::MotionKind::Kinematic;
      d.userId = 1000 + i;
      a.body = world.addBody(d);
      animals.push_back(a);
    }
    // The animals were added without a position; this puts them on their circles at time 0, before
    // the first step.
    moveAnimals();

    wt::BodyDesc c;
    c.shape = wt::ShapeDesc::capsule(0.4f, 1.8f);
    c.motion = wt::MotionKind::Dynamic;
    c.mass = 70.f;
    // With rotation locked about x and z the capsule cannot tip over.
    c.lockRotationX = c.lockRotationZ = true;
    c.position = {20.f, groundAt(20.f, 100.f) + 1.f, 100.f};
    player = world.addBody(c);

    // Let the character land before timing starts.
    for (int i = 0; i < 60; ++i) frame();
  }

  void moveAnimals() {
    for (const Animal& a : animals) {
      const float angle = a.phase + a.speed * time;
      const float x = a.centre.x + a.radius * std::cos(angle), z = a.centre.y + a.radius * std::sin(angle);
      // Kept on the ground the way a navigation agent keeps them there.
      world.setTransform(a.body, {x, groundAt(x, z) + 0.7f, z}, glm::angleAxis(angle, glm::vec3(0, 1, 0)));
    }
  }

  void frame() {
    time += kStep;
    moveAnimals();
    const glm::vec3 p = world.position(player);
    // 3 m/s along x is 0.05 m a step. From x = 20 the player passes 180 after about 3,200 steps
    // and is then put back 160 m, so a run of any length stays on the field. Height is carried
    // over from the last step.
    const glm::vec3 forward = p.x > 180.f ? glm::vec3(-160.f, 0, 0) : glm::vec3(3.f * kStep, 0, 0);
    world.setTransform(player, p + forward, kIdentity);
    world.step(kStep);
  }
};

void BM_LevelStep(benchmark::State& state) {
  Level level;
  size_t events = 0;
  for (auto _ : state) {
    level.frame();
    events += level.world.events().size();
  }
  state.counters["events/step"] = benchmark::Counter(double(events) / double(state.iterations()));
}
BENCHMARK(BM_LevelStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
