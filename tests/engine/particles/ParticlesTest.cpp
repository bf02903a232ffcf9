// The particle pool and the effects on it: lifetimes end on time whatever the frame step,
// streams emit by the clock and not by the frame, a full pool drops rather than grows, nothing
// is allocated once the pool runs, a bad effect file is one clear error, and the quality level
// thins every effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/ParticlePool.h"
#include "engine/render/ParticleSprites.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualityLevels.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Content.h"
#include "support/TempDir.h"

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // the replacements below pair malloc and free

// Counts the program's allocations while a test asks for it (this folder is its own program).
namespace {
// operator new looks at this flag on every call, so only allocations made while a test holds it
// true are counted. Everything else in the program, the test framework included, goes uncounted.
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

// Replaces the global operator new for the whole program. The standard array form forwards here,
// so containers and new[] are counted alike. malloc may return null for a size of 0, which would
// read as out of memory, hence the 1 byte asked for instead.
void* operator new(std::size_t size) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Must stay paired with the malloc above: memory from the replaced operator new may only go back
// through free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace wt {
namespace {

using nlohmann::json;

// Both ends of the lifetime range are equal, so every particle gets exactly this lifetime and the
// tests can count frames. The pool tests leave count and rate at 0 because they pass the number to
// emit themselves.
EmitterDescription emitter(float lifetime, int count = 0, float rate = 0.f) {
  EmitterDescription e;
  e.lifetime = {lifetime, lifetime};
  e.count = count;
  e.rate = rate;
  return e;
}

// Gives each test its own content root in a temporary folder and collects what the runtime logs as
// errors. Members are built in the order they are declared, so temp has to stay ahead of content,
// which takes its path.
class Effects : public ::testing::Test {
 protected:
  Effects() : content({temp.path()}) {
    runtime.provide<Content>(&content);
    // Only the Error level is kept, so warnings and plain messages never disturb a test that
    // counts errors.
    runtime.log().addSink([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) errors.emplace_back(text);
    });
  }
  void write(const std::string& name, const json& effect) { temp.write("effects/" + name + ".json", effect.dump()); }

  test::TempDir temp;
  Runtime runtime;
  Content content;
  std::vector<std::string> errors;
};

// ---------------------------------------------------------------- the pool

struct LifetimeCase {
  float lifetime, dt;
  int framesAlive;  // frames after which it is still there; gone one frame later
};

TEST(ParticlePool, AParticleLivesItsLifetimeAtAnyStep) {
  const LifetimeCase cases[] = {
      {1.f, 1.f / 60.f, 59},  // 60 steps of 1/60 reach 1 s: gone on the 60th
      {1.f, 1.f / 30.f, 29},
      {0.5f, 0.2f, 2},   // 0.6 s passes 0.5 s on the third step
      {0.05f, 0.1f, 0},  // shorter than one frame: gone on the first step
  };
  // Each case gets a new pool, so no particle or leftover time carries over from the one before.
  for (const LifetimeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lifetime << " s at steps of " << c.dt);
    ParticlePool pool(8);
    ParticleRandom random;
    const EmitterDescription e = emitter(c.lifetime);
    ASSERT_EQ(pool.emit(e, {}, {0, 1, 0}, 3, random), 3);
    // With framesAlive at 0 this loop does not run, and the next check sees the particles as
    // emitted. For 0.5 s at steps of 0.2 s it runs twice, to 0.4 s, and the update after it
    // reaches 0.6 s. Rounding over sixty small steps must not buy a particle an extra frame.
    for (int i = 0; i < c.framesAlive; ++i) pool.update(c.dt);
    EXPECT_EQ(pool.liveCount(), 3u);
    pool.update(c.dt);
    EXPECT_EQ(pool.liveCount(), 0u);
  }
}

TEST(ParticlePool, RetiringKeepsEveryOtherParticleIntact) {
  // Short and long lives interleaved: each retirement moves the last particle into the hole,
  // so a slip there would drop a long one or keep a short one.
  ParticlePool pool(64);
  ParticleRandom random;
  EmitterDescription shortLived = emitter(0.5f), longLived = emitter(2.f);
  // The colour marks which kind a particle is. Alpha is 1, so premultiplying leaves it unchanged
  // and it can be compared exactly later.
  shortLived.colors[0] = {1, 0, 0, 1};
  longLived.colors[0] = {0, 0, 1, 1};
  // The short ones come in runs of 1, 2, 3, 1 and so on, 19 in all, beside 10 long ones. The 29
  // fit the pool of 64, so nothing is dropped on the way in. Each long one starts at its own x,
  // which serves as its identity below.
  for (int i = 0; i < 10; ++i) {
    pool.emit(shortLived, {}, {0, 1, 0}, i % 3 + 1, random);
    pool.emit(longLived, {static_cast<float>(i), 0, 0}, {0, 1, 0}, 1, random);
  }
  // 45 steps of 1/60 are 0.75 s: past the short lifetime of 0.5 s and well before the long one of
  // 2 s.
  for (int i = 0; i < 45; ++i) pool.update(1.f / 60.f);
  auto live = pool.instances({1, 0, 0}, {0, 1, 0});
  ASSERT_EQ(live.size(), 10u);
  std::set<float> xs;
  for (const ParticleInstance& p : live) {
    EXPECT_EQ(p.color, glm::vec4(0, 0, 1, 1)) << "only the long-lived ones are left";
    // The count alone would still be ten if one particle were lost and another doubled; the set of
    // x values would then be smaller.
    xs.insert(p.positionSize.x);
  }
  EXPECT_EQ(xs.size(), 10u) << "each long-lived particle is there once";
}

TEST(ParticlePool, MovesByGravityAndDragAndFacesItsCone) {
  ParticlePool pool(4);
  ParticleRandom random;
  EmitterDescription e = emitter(10.f);
  e.speed = {2.f, 2.f};
  e.spread = 0.f;  // straight along `up`
  e.gravity = {0.f, -10.f, 0.f};
  pool.emit(e, {0, 0, 0}, {1, 0, 0}, 1, random);
  // One single step of 0.5 s makes the order of integration visible. Gravity changes the velocity
  // first, to -5, and the position then moves by -5 * 0.5 = -2.5. Moving before accelerating would
  // give 0, and the exact curve -1.25. Along x it is 2 * 0.5 = 1.
  pool.update(0.5f);
  const glm::vec3 at = glm::vec3(pool.instances({1, 0, 0}, {0, 1, 0})[0].positionSize);
  EXPECT_NEAR(at.x, 1.f, 1e-4f) << "thrown along +x, the cone's axis";
  EXPECT_NEAR(at.y, -2.5f, 1e-4f) << "and falling";
}

TEST(ParticlePool, AFullPoolDropsNewParticlesAndKeepsItsOwn) {
  ParticlePool pool(10);
  ParticleRandom random;
  const EmitterDescription e = emitter(1.f);
  EXPECT_EQ(pool.emit(e, {}, {0, 1, 0}, 7, random), 7);
  // Seven of ten places are taken, so three of these seven get in. emit returns how many it really
  // placed, not how many were asked for.
  EXPECT_EQ(pool.emit(e, {}, {0, 1, 0}, 7, random), 3);
  EXPECT_EQ(pool.emit(e, {}, {0, 1, 0}, 1, random), 0);
  // A negative number counts as nothing to emit and must not lower the live count.
  EXPECT_EQ(pool.emit(e, {}, {0, 1, 0}, -4, random), 0);
  EXPECT_EQ(pool.liveCount(), 10u);
}

TEST(ParticlePool, AdditiveParticlesCarryNoAlphaAndColoursArePremultiplied) {
  ParticlePool pool(4);
  ParticleRandom random;
  EmitterDescription glow = emitter(1.f), smoke = emitter(1.f);
  glow.blend = ParticleBlend::Additive;
  // Premultiplying by the alpha of 0.5 turns (1, 0.5, 0) into (0.5, 0.25, 0) for both. With
  // premultiplied blending the alpha says how much of the background is covered, so the additive
  // one carries 0 and only adds light, and both kinds can share one blend state.
  glow.colors[0] = smoke.colors[0] = {1.f, 0.5f, 0.f, 0.5f};
  pool.emit(glow, {}, {0, 1, 0}, 1, random);
  pool.emit(smoke, {}, {0, 1, 0}, 1, random);
  // No update has run, so both are at age 0 and nothing has been retired; the instances stand in
  // the order they were emitted.
  auto live = pool.instances({1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(live[0].color, glm::vec4(0.5f, 0.25f, 0.f, 0.f));
  EXPECT_EQ(live[1].color, glm::vec4(0.5f, 0.25f, 0.f, 0.5f));
}

TEST(ParticleColors, KeysAreSpacedEvenlyOverLife) {
  EmitterDescription e;
  e.colors = {glm::vec4(0), glm::vec4(1), glm::vec4(0), glm::vec4(0)};
  // Three keys lie at 0, 0.5 and 1 of the life, so 0.25 is halfway between the first two and gives
  // 0.5. The fourth array entry is outside the count and plays no part.
  e.colorCount = 3;
  EXPECT_EQ(colorAt(e, 0.f), glm::vec4(0));
  EXPECT_EQ(colorAt(e, 0.25f), glm::vec4(0.5f));
  EXPECT_EQ(colorAt(e, 0.5f), glm::vec4(1));
  EXPECT_EQ(colorAt(e, 1.f), glm::vec4(0));
  EXPECT_EQ(colorAt(e, 7.f), glm::vec4(0)) << "clamped past death";
}

TEST(ParticleSprites, EachSpriteHasAShapeAndAClearBorder) {
  const std::vector<uint8_t> atlas = paintParticleAtlas();
  ASSERT_EQ(atlas.size(), static_cast<size_t>(kParticleAtlasSize * kParticleAtlasSize * 4));
  // The atlas is stored row by row with four bytes to a pixel, alpha last. For pixel (x, y) that
  // is byte (y * size + x) * 4 + 3.
  auto alpha = [&](int x, int y) { return atlas[static_cast<size_t>((y * kParticleAtlasSize + x) * 4 + 3)]; };
  for (int cell = 0; cell < 4; ++cell) {
    // The four sprites fill a grid of two by two, numbered along the rows: cell 1 is at the top
    // right of the array's layout, cell 2 starts the second row.
    const int ox = (cell % 2) * kParticleSpriteCell, oy = (cell / 2) * kParticleSpriteCell;
    long covered = 0;
    for (int y = 0; y < kParticleSpriteCell; ++y) {
      for (int x = 0; x < kParticleSpriteCell; ++x) {
        const bool edge = x == 0 || y == 0 || x == kParticleSpriteCell - 1 || y == kParticleSpriteCell - 1;
        // Filtered sampling at a sprite's edge mixes in neighbouring pixels, so the outermost ring
        // of every cell has to be fully transparent.
        if (edge) {
          EXPECT_EQ(alpha(ox + x, oy + y), 0) << "sprite " << cell << " bleeds at " << x << "," << y;
        }
        // The comparison adds 1 for each pixel more than about half opaque, so this counts pixels
        // and does not sum alpha.
        covered += alpha(ox + x, oy + y) > 128;
      }
    }
    EXPECT_GT(covered, 40) << "sprite " << cell << " is nearly empty";
  }
  const int c = kParticleSpriteCell / 2;
  // The ring is cell 3, in the second column and second row, so its middle is one cell plus half a
  // cell in from the origin on both axes.
  EXPECT_LT(alpha(kParticleSpriteCell + c, kParticleSpriteCell + c), 40) << "the ring is hollow";
}

// ---------------------------------------------------------------- effects by name

TEST_F(Effects, StreamsEmitByTheClockWhateverTheFrameStep) {
  // At a lifetime of 100 s nothing dies during the 5 s run, so the live count equals the number
  // emitted so far.
  write("Stream", {{"emitters", {{{"rate", 12}, {"lifetime", 100}}}}});
  for (float dt : {1.f / 60.f, 1.f / 30.f, 0.1f, 0.37f}) {
    SCOPED_TRACE(dt);
    ParticleSystem particles(runtime);
    float clock = 0.f;
    // Whole steps that fit in 5 s: 300, 150, 50 and 13. The small addition keeps a quotient that
    // rounds to just under a whole number from losing a step.
    const int steps = static_cast<int>(5.f / dt + 1e-3f);
    for (int i = 0; i < steps; ++i) particles.sustain("Stream", {}, dt, clock);
    // The expected number comes from the clock that sustain moved on, not from 5 s. At steps of
    // 0.37 s it stands at 4.81 s, and 4.81 * 12 = 57.72 gives 57. The slack covers a clock that
    // sums to slightly below a whole particle.
    EXPECT_EQ(particles.liveCount(), static_cast<size_t>(std::floor(clock * 12.f + 1e-3f)));
  }
}

TEST_F(Effects, BurstsStartAtOnceOrAfterTheirDelay) {
  write("Boom", {{"emitters", {{{"count", 5}, {"lifetime", 10}}, {{"count", 3}, {"delay", 0.5}, {"lifetime", 10}}}},
                 {"shake", {{"strength", 0.3}, {"seconds", 0.4}}}});
  ParticleSystem particles(runtime);
  particles.start("Boom", {1, 2, 3});
  // The undelayed burst appears within start itself, before any advance.
  EXPECT_EQ(particles.liveCount(), 5u);
  // 29 steps come to about 0.483 s, just short of the 0.5 s delay. The next one reaches it and
  // adds the three late particles.
  for (int i = 0; i < 29; ++i) particles.advance(1.f / 60.f);
  EXPECT_EQ(particles.liveCount(), 5u);
  particles.advance(1.f / 60.f);
  EXPECT_EQ(particles.liveCount(), 8u);
  EXPECT_EQ(particles.startedCount("Boom"), 1);

  // The shake has run out by now: the view is as the camera left it.
  CameraView view;
  particles.shakeView(view);
  EXPECT_EQ(view.view, glm::mat4(1.f));
  particles.start("Boom", {});
  particles.advance(0.05f);
  particles.shakeView(view);
  EXPECT_NE(view.view, glm::mat4(1.f)) << "a fresh start shakes";

  // The second start is only 0.05 s old here, so its delayed burst is still waiting. Unloading has
  // to clear that queue as well as the live particles.
  particles.sceneUnloaded();
  EXPECT_EQ(particles.liveCount(), 0u);
  // A full second, well past the 0.45 s the waiting burst had left.
  for (int i = 0; i < 60; ++i) particles.advance(1.f / 60.f);
  EXPECT_EQ(particles.liveCount(), 0u) << "a new scene gets no delayed bursts of the old one";
}

TEST_F(Effects, TheQualityShareThinsBurstsAndStreamsButKeepsEveryBurstThere) {
  // Lifetimes of 100 s keep every particle alive throughout, so the live count is a running total.
  // At full share that is 1 + 40 = 41 at once, 10 more after the delay, and 20 a second for 2 s to
  // make 91.
  write("Mixed", {{"emitters",
                   {{{"count", 1}, {"lifetime", 100}},
                    {{"count", 40}, {"lifetime", 100}},
                    {{"count", 10}, {"delay", 0.2}, {"lifetime", 100}},
                    {{"rate", 20}, {"lifetime", 100}}}}});
  struct ShareCase {
    float share;
    size_t atOnce, afterDelay, afterStream;  // live after start, after the delay, after 2 s of stream
  };
  const ShareCase cases[] = {
      {1.f, 41, 51, 91},
      {0.5f, 21, 26, 46},    // the lone flash stays; 20 of 40; 5 of 10; 10 a second
      {0.05f, 3, 4, 6},      // every burst keeps one particle: 1, 2, 1; the stream 1 a second
      {0.f, 0, 0, 0},        // effects off
      {7.f, 41, 51, 91},     // above one is all
  };
  for (const ShareCase& c : cases) {
    SCOPED_TRACE(c.share);
    ParticleSystem particles(runtime);
    particles.setShare(c.share);
    particles.start("Mixed", {});
    EXPECT_EQ(particles.liveCount(), c.atOnce);
    particles.advance(0.25f);
    EXPECT_EQ(particles.liveCount(), c.afterDelay);
    float clock = 0.f;
    // sustain feeds only the emitter with a rate. If it fired the bursts again, the totals would
    // jump by far more than the stream's share.
    for (int i = 0; i < 120; ++i) particles.sustain("Mixed", {}, 1.f / 60.f, clock);
    EXPECT_EQ(particles.liveCount(), c.afterStream);
  }
}

TEST_F(Effects, EachShippedQualityLevelSpawnsNoMoreThanTheNextAndFitsThePool) {
  Content shipped(Content::defaultRoots());
  // Puts the real game files in place of the fixture's temporary root. This has to come before any
  // particle system is made and asked for an effect.
  runtime.provide<Content>(&shipped);
  const QualityLevels quality = QualityLevels::fromJson(*shipped.json("quality.json"));
  std::vector<size_t> live;
  for (int level = 0; level < quality.count(); ++level) {
    ParticleSystem particles(runtime, 1024);
    particles.setShare(quality.level(level).particleShare);
    particles.start("Explosion", {});
    // Taken straight after start, so it holds only the undelayed bursts of one explosion at this
    // level's share.
    live.push_back(particles.liveCount());
    for (int i = 0; i < 40; ++i) particles.start("Explosion", {float(i), 0, 0});  // a chain of mines
    // Forty-one explosions must overfill the 1024 places even at the lowest level; otherwise the
    // pool's limit would go untested there.
    EXPECT_EQ(particles.liveCount(), particles.pool().capacity());
    particles.advance(0.2f);  // the delayed smoke finds the pool full: it drops, never grows
    EXPECT_LE(particles.liveCount(), particles.pool().capacity());
  }
  // Sorted allows equal neighbours, so two levels may share a count; the next check demands a real
  // gap between the two ends.
  EXPECT_TRUE(std::is_sorted(live.begin(), live.end()));
  EXPECT_LT(live.front() * 2, live.back()) << "the lowest level draws well under half the highest's particles";
}

TEST_F(Effects, TheRunningPoolAllocatesNothing) {
  write("Busy",
        {{"emitters",
          {{{"count", 300}, {"lifetime", json::array({0.2, 1.5})}, {"speed", json::array({1, 4})}, {"delay", 0.1}},
           {{"rate", 900}, {"lifetime", 0.8}, {"stretch", 0.1}, {"speed", 3}}}}});
  ParticleSystem particles(runtime, 2000);
  float clock = 0.f;
  particles.start("Busy", {});  // the first start reads the file; later ones must not
  size_t most = 0;
  // The counter is cleared after the system is built and the file is read, since both may allocate
  // freely. The loop then covers starting, streaming, ageing and building the instance list.
  gAllocations = 0;
  gCounting = true;
  for (int frame = 0; frame < 600; ++frame) {  // overruns the pool: dropping must not grow it
    if (frame % 7 == 0) particles.start("Busy", {0, 1, 0});
    particles.sustain("Busy", {}, 1.f / 60.f, clock);
    // Sampled before advance, which retires particles and could hide the moment the pool was full.
    most = std::max(most, particles.liveCount());
    particles.advance(1.f / 60.f);
    particles.pool().instances({1, 0, 0}, {0, 1, 0});
  }
  // Counting stops before the checks, because the test framework may allocate for its own
  // messages.
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0);
  // Without this the test could pass on a load that never reached the limit, leaving the dropping
  // path unproven.
  EXPECT_EQ(most, 2000u) << "the pool was full";
}

TEST_F(Effects, AMissingOrMalformedEffectIsOneErrorNamingItsFile) {
  struct Bad {
    const char* name;
    const char* text;  // null: no file at all
    // A piece of the message, not the whole of it, so the wording around it may change.
    const char* says;
  };
  const Bad cases[] = {
      {"Nowhere", nullptr, "effects/Nowhere.json: no such effect"},
      {"NotJson", "{\"emitters\": [", "effects/NotJson.json"},
      {"NoEmitters", "{\"emitters\": []}", "effects/NoEmitters.json: \"emitters\" must list at least one emitter"},
      {"Typo", "{\"emitters\": [{\"count\": 3, \"lifetmie\": 1}]}",
       "effects/Typo.json: emitter 1: unknown field \"lifetmie\""},
      {"BadSprite", "{\"emitters\": [{\"count\": 3, \"sprite\": \"cube\"}]}",
       "\"sprite\" must be one of soft, spark, chip, ring"},
      {"Silent", "{\"emitters\": [{\"lifetime\": 1}]}", "emitter 1: needs a \"count\" or a \"rate\""},
      {"Dead", "{\"emitters\": [{\"count\": 1, \"lifetime\": 0}]}", "\"lifetime\" must be above 0"},
      {"Huge", "{\"emitters\": [{\"count\": 100000}]}", "\"count\" must be within 0..1024"},
      {"Colour", "{\"emitters\": [{\"count\": 1, \"colors\": [[1, 0, 0]]}]}", "each colour must be [r, g, b, a]"},
      {"../escape", nullptr, "is not an effect name"},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.name);
    if (b.text) temp.write(std::string("effects/") + b.name + ".json", b.text);
    errors.clear();
    // A new system for each case, so a failure remembered from an earlier name cannot silence this
    // one.
    ParticleSystem particles(runtime);
    particles.start(b.name, {});
    particles.start(b.name, {});
    float clock = 0.f;
    // Two starts and a stream ask for the same bad name, and all three share the one error. A
    // broken effect that is sustained every frame would otherwise flood the log.
    particles.sustain(b.name, {}, 1.f, clock);
    ASSERT_EQ(errors.size(), 1u) << "once, however often it is asked for";
    EXPECT_NE(errors[0].find(b.says), std::string::npos) << errors[0];
    EXPECT_EQ(particles.liveCount(), 0u);
    // A start that found no usable effect does not count as started.
    EXPECT_EQ(particles.startedCount(b.name), 0);
  }
}

TEST_F(Effects, EveryShippedEffectLoadsAndShowsSomething) {
  Content shipped(Content::defaultRoots());
  runtime.provide<Content>(&shipped);
  ParticleSystem particles(runtime);
  int effects = 0;
  for (const auto& root : shipped.roots()) {
    std::error_code ec;
    // With the error code passed in, a root that has no effects folder gives an empty walk instead
    // of an exception.
    for (const auto& file : std::filesystem::directory_iterator(root / "effects", ec)) {
      const std::string name = file.path().stem().string();
      SCOPED_TRACE(name);
      // Clears what the previous effect left alive, so each one has to show particles of its own.
      particles.sceneUnloaded();
      float clock = 0.f;
      particles.start(name, {});
      // An effect may be made of bursts, a stream or both, so it is started and sustained. The 2 s
      // let even a slow stream emit, and the advance after it gives delayed bursts time to appear.
      particles.sustain(name, {}, 2.f, clock);
      particles.advance(0.6f);
      EXPECT_GT(particles.liveCount(), 0u);
      ++effects;
    }
  }
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
  // Guards against passing on an empty walk when no effect file was found at all.
  EXPECT_GT(effects, 0);
}

}  // namespace
}  // namespace wt
