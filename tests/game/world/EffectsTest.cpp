// What the world shows happening: breaking, blasting, hunting, running and swimming start their
// effects by name where they happen, and a run with a particle system plays exactly like one
// without (the headless runs have none).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "MiniLevel.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "game/world/Destructible.h"

namespace wt {
namespace {

using nlohmann::json;

// Plays short scenes on the small level with a particle system registered in the runtime, then
// asks that system which effects started and how many particles live. A test calls build first and
// watch second, so what happened while the level was being built is not counted. The last test
// runs one scene twice, with and without particles, and compares the outcome of the game itself.
class Effects : public test::MiniLevel {
 protected:
  void watch() {
    particles = std::make_unique<ParticleSystem>(rt());
    // The runtime gets a bare pointer, while the fixture keeps the ownership.
    rt().provide<ParticleSystem>(particles.get());
  }
  void TearDown() override {
    // This fixture's members are destroyed before the base's world, so the pointer is withdrawn
    // first; otherwise the runtime would hold a dangling one while it shuts down.
    if (particles) rt().provide<ParticleSystem>(nullptr);
  }
  std::unique_ptr<ParticleSystem> particles;
};

json prop(const std::string& templatePath, float z) {
  return {{"template", templatePath}, {"name", "Target"}, {"position", {0, 0, z}}};
}

// The empty patrol and zero speed keep the goat where the blow will land.
json goat(float z) {
  return {
      {"template", "templates/animals/goat.json"},
      {"name", "Target"},
      {"position", {0, 0, z}},
      {"components",
       {{{"type", "AnimalsAI"}, {"PatrollingPoints", json::array()}}, {{"type", "NavigationAgent"}, {"speed", 0}}}}};
}

// act takes the base Effects because EffectOfHappening is declared only later. The cast in each
// table entry holds because the test body passes itself, an EffectOfHappening.
struct Happening {
  const char* what;
  json props;
  std::function<void(Effects&)> act;  // set by the case below: what the player does
  const char* effect;
  int starts;
};

void PrintTo(const Happening& h, std::ostream* os) { *os << h.what; }

// The helpers are public since the lambdas in the table call them from outside the class.
class EffectOfHappening : public Effects, public ::testing::WithParamInterface<Happening> {
 public:
  void strikeWith(int tool) {
    changeTool(tool);
    hit();
  }
  void runAhead() {
    control->AxisY = 1.f;
    seconds(1.f);
    control->AxisY = 0.f;
  }
  void swimAcross() {
    // Starts at x 16 - 8 + 2 = 10, two units inside the pond's edge at 8.
    place(test::kPondX - test::kPondHalf + 2.f, 0.f, 90.f);  // in the pond, facing along it
    control->AxisY = 0.5f;
    seconds(4.f);
    // Still swimming after 4 s, so the single splash expected also shows that it does not repeat
    // while in the water.
    EXPECT_TRUE(control->IsOnWater);
  }
};

TEST_P(EffectOfHappening, StartsItsEffectWhereItHappens) {
  const Happening& h = GetParam();
  build(json::array({h.props}));
  watch();
  h.act(*this);
  EXPECT_EQ(particles->startedCount(h.effect), h.starts);
  EXPECT_GT(particles->liveCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    World, EffectOfHappening,
    ::testing::Values(Happening{"a tree cut", prop("templates/props/tree.json", -1.3f),
                                [](Effects& e) { static_cast<EffectOfHappening&>(e).strikeWith(1); }, "WoodChips", 1},
                      Happening{"a rock broken", prop("templates/props/rock.json", -1.6f),
                                [](Effects& e) { static_cast<EffectOfHappening&>(e).strikeWith(2); }, "RockShards", 1},
                      Happening{"a crate broken", prop("templates/props/crate.json", -1.4f),
                                [](Effects& e) { static_cast<EffectOfHappening&>(e).strikeWith(2); }, "Splinters", 1},
                      Happening{"an animal hunted", goat(-1.7f),
                                [](Effects& e) { static_cast<EffectOfHappening&>(e).strikeWith(1); }, "HitPuff", 1},
                      Happening{"a landmine stepped on", prop("templates/items/landmine.json", -2.f),
                                [](Effects& e) { static_cast<EffectOfHappening&>(e).runAhead(); }, "Explosion", 1},
                      Happening{"a swim: one splash on entering", json{{"name", "Marker"}},
                                [](Effects& e) { static_cast<EffectOfHappening&>(e).swimAcross(); }, "Splash", 1}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(Effects, RunningRaisesDustAndWalkingDoesNot) {
  build();
  watch();
  // Walking goes first, so dust left over from running cannot spoil its count of zero.
  control->AxisY = 0.5f;
  seconds(1.f);
  EXPECT_EQ(particles->liveCount(), 0u) << "walking";
  control->AxisY = 1.f;
  seconds(1.f);
  EXPECT_GT(particles->liveCount(), 3u) << "running";
}

TEST_F(Effects, TheWrongToolStartsNothing) {
  build(json::array({prop("templates/props/rock.json", -1.6f)}));
  watch();
  changeTool(1);
  hit();
  EXPECT_EQ(particles->startedCount("RockShards"), 0);
  EXPECT_EQ(particles->liveCount(), 0u);
}

// One run of a small scene, on a world of its own, with or without a particle system.
class OneRun : public Effects {
 public:
  // The test base class leaves TestBody abstract; an empty one lets a run be created as a plain
  // object.
  void TestBody() override {}
  std::pair<int, glm::vec3> play(bool withParticles) {
    // The framework does not drive this object, so play calls SetUp and TearDown itself.
    SetUp();
    json crates = json::array();
    for (int i = 0; i < 6; ++i) {
      crates.push_back({{"template", "templates/props/crate.json"},
                        {"name", "Crate" + std::to_string(i)},
                        {"position", {3.f * i - 8.f, 0, -6}}});
    }
    build(crates);
    if (withParticles) watch();
    for (int i = 0; i < 6; ++i) find("Crate" + std::to_string(i))->get<Destructible>()->DestroyAndInstantiate();
    control->AxisY = 1.f;
    seconds(1.f);
    started = particles ? particles->startedCount("Splinters") : 0;
    TearDown();
    // The extra draw exposes the state of the game's generator: had the effects taken even one
    // number from it, this value would almost surely differ.
    return {rt().random().range(0, 1 << 30), player->position()};
  }
  int started = 0;
};

TEST(EffectsAndGameLogic, ARunPlaysTheSameWithOrWithoutParticles) {
  // Effects draw their own random numbers: the game's stay where they would be.
  OneRun plain, shown;
  const auto a = plain.play(false);
  const auto b = shown.play(true);
  // Guards the comparison: without started effects, two equal runs would prove nothing.
  EXPECT_EQ(shown.started, 6);
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.second, b.second);
}

}  // namespace
}  // namespace wt
