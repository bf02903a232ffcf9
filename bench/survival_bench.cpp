// Thirty minutes of a survival run, simulated headless at the fixed 1/60 s step: the island with
// its wildlife at the zones' caps, obstacles growing back and the character running a circle from
// home, felling a tree every simulated minute and hunting an animal every third, so the island
// keeps replacing what it loses. The animal's needs never fall here, so nothing ends the run early.
// Prints the game-logic cost of a frame as the thread's CPU time (every component, the physics and
// the navigation; nothing is drawn), over all frames and over those with every zone full, and the
// resident memory sampled every simulated minute. Targets: a frame under 2 ms on one core with the
// population at its caps, and memory that stays flat (no growth from the fifth minute to the end
// beyond noise). For the one-core figures: `taskset -c 0 bench_survival_bench`.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "HeadlessBenchWorld.h"
#include "engine/physics/ShapeVolumes.h"
#include "engine/scene/Content.h"
#include "game/survival/Regrowth.h"
#include "game/survival/SurvivalClock.h"
#include "game/survival/SurvivalRun.h"
#include "game/survival/WildlifeZones.h"
#include "game/world/AnimalsAI.h"
#include "game/world/Destructible.h"
#include "game/world/PlayerMovementControl.h"

namespace {

using namespace wt;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr float kFrame = 1.f / 60.f;
constexpr int kFramesPerMinute = 60 * 60;
constexpr int kMinutes = 30;
constexpr int kMinutesBetweenHunts = 3;
constexpr const char* kScene = "Survival";

// CPU time of this thread: what a frame costs, whatever else the shared machine is running.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double residentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Figures {
  double mean = 0, p50 = 0, p99 = 0, max = 0;
  int over2ms = 0;  // frames past the budget
};
Figures figures(std::vector<float> ms) {
  Figures f;
  if (ms.empty()) return f;
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (float m : ms) sum += m;
  f.mean = sum / double(ms.size());
  f.p50 = ms[ms.size() / 2];
  f.p99 = ms[std::min(ms.size() - 1, size_t(0.99 * double(ms.size())))];
  f.max = ms.back();
  f.over2ms = int(ms.end() - std::upper_bound(ms.begin(), ms.end(), 2.f));
  return f;
}

// The run's rules with needs that never fall, so the animal lives through the half hour; written to
// a content folder searched before the game's own.
fs::path undyingRules(const fs::path& folder) {
  Content game{Content::defaultRoots()};
  nlohmann::json rules = *game.json("survival/run.json");
  for (const char* rate : {"hungerPerSecond", "thirstPerSecond", "swimEnergyPerSecond", "healthPerEmptyNeedPerSecond"})
    rules["needs"][rate] = 0;
  fs::create_directories(folder / "survival");
  std::ofstream(folder / "survival" / "run.json") << rules.dump();
  return folder;
}

std::vector<fs::path> benchRoots(const fs::path& folder) {
  std::vector<fs::path> roots = {undyingRules(folder)};
  for (const fs::path& r : Content::defaultRoots()) roots.push_back(r);
  return roots;
}

// The survival bench's world: the headless game with rules in which no need ever falls.
struct Game : bench::HeadlessBenchWorld {
  Game() : HeadlessBenchWorld("survival_bench", [](const fs::path& dataDir) { return benchRoots(dataDir / "content"); }) {}
  template <class T>
  T* first() const {
    return runtime.findComponent<T>();
  }
};

int capsTotal(const WildlifeZones& wildlife) {
  int n = 0;
  for (const WildlifeZones::Census& c : wildlife.census()) n += c.cap;
  return n;
}

// What the character might hunt or fell: the first living land animal, the first standing tree.
void hunt(Game& game, const WildlifeZones& wildlife) {
  SceneObject* axe = game.runtime.find("BenchAxe");
  for (SceneObject* o : wildlife.object().children()) {
    auto* ai = o->get<AnimalsAI>();
    const auto* body = o->get<CapsuleVolume>();
    if (ai && ai->Animal && body && body->enabled() && !o->compareTag("wild")) {  // started, alive, huntable
      ai->onCollisionBegin(*axe);
      return;
    }
  }
}

void fell(Game& game, const Regrowth& regrowth) {
  SceneObject* axe = game.runtime.find("BenchAxe");
  for (const Regrowth::Spot& spot : regrowth.spots()) {
    SceneObject* tree = spot.obstacle.get();
    if (tree && tree->compareTag("tree") && tree->get<BoxVolume>() && tree->get<BoxVolume>()->enabled()) {
      tree->get<Destructible>()->onCollisionBegin(*axe);
      return;
    }
  }
}

void BM_ThirtyMinuteRun(benchmark::State& state) {
  for (auto _ : state) {
    Game game;
    if (!game.scenes->loadNow(kScene)) {
      state.SkipWithError(game.scenes->lastError().c_str());
      return;
    }
    game.runtime.createObject("BenchAxe")->setTag("axe");
    // Until the run has placed the character and the island has filled its zones.
    SceneObject* character = nullptr;
    WildlifeZones* wildlife = game.first<WildlifeZones>();
    Regrowth* regrowth = game.first<Regrowth>();
    SurvivalClock* clock = game.first<SurvivalClock>();
    SurvivalRun* run = game.first<SurvivalRun>();
    if (!wildlife || !regrowth || !clock || !run) {
      state.SkipWithError("the survival scene lacks its run, clock, wildlife or regrowth");
      return;
    }
    for (int i = 0; i < 60 * 60 && !(character && wildlife->full()); ++i) {
      game.runtime.frame(kFrame);
      if (!character) character = game.runtime.findWithTag("Player");
    }
    if (!character || !wildlife->full()) {
      state.SkipWithError("no character, or the zones did not fill within a minute");
      return;
    }
    // Each minute starts back at home, so the circle never drifts onto a landmine or into the lake.
    const glm::vec3 home = character->position();
    auto* control = character->get<PlayerMovementControl>();
    control->AxisX = 0.2f;
    control->AxisY = 1.f;

    std::vector<float> frameMs, atCapsMs;  // every frame's CPU time; the frames with every zone full
    frameMs.reserve(size_t(kFramesPerMinute) * kMinutes);
    atCapsMs.reserve(size_t(kFramesPerMinute) * kMinutes);
    float wallMaxMs = 0.f;  // the longest frame by the clock on the wall, preemption included
    std::vector<double> rssMb;
    for (int minute = 0; minute < kMinutes; ++minute) {
      rssMb.push_back(residentMb());
      character->setPosition(home);
      fell(game, *regrowth);
      if (minute % kMinutesBetweenHunts == 0) hunt(game, *wildlife);
      for (int f = 0; f < kFramesPerMinute; ++f) {
        const bool full = wildlife->full();
        const auto wall0 = Clock::now();
        const double cpu0 = threadCpuMs();
        game.runtime.frame(kFrame);
        const float ms = float(threadCpuMs() - cpu0);
        wallMaxMs = std::max(wallMaxMs, std::chrono::duration<float, std::milli>(Clock::now() - wall0).count());
        frameMs.push_back(ms);
        if (full) atCapsMs.push_back(ms);
      }
      if (game.runtime.activeSceneName != kScene || !character->activeInHierarchy() || run->over()) {
        nlohmann::json why;
        run->dumpState(why);
        std::printf("minute %d, character at %.1f %.1f: %s\n", minute, character->position().x, character->position().z, why.dump().c_str());
        state.SkipWithError("the run ended before thirty minutes");
        return;
      }
    }
    rssMb.push_back(residentMb());

    const Figures all = figures(frameMs), atCaps = figures(atCapsMs);
    const double rssFrom5 = rssMb[5];
    const double rssMax = *std::max_element(rssMb.begin(), rssMb.end());
    state.counters["frameMeanMs"] = all.mean;
    state.counters["frameP99Ms"] = all.p99;
    state.counters["frameMaxMs"] = all.max;
    state.counters["framesOver2Ms"] = all.over2ms;
    state.counters["wallMaxMs"] = wallMaxMs;
    state.counters["atCapsMeanMs"] = atCaps.mean;
    state.counters["atCapsP50Ms"] = atCaps.p50;
    state.counters["atCapsP99Ms"] = atCaps.p99;
    state.counters["rssMin5MB"] = rssFrom5;
    state.counters["rssEndMB"] = rssMb.back();
    state.counters["rssMaxMB"] = rssMax;
    state.counters["rssGrowthMB"] = rssMb.back() - rssFrom5;
    state.counters["atCapsPct"] = 100.0 * double(atCapsMs.size()) / double(frameMs.size());
    state.counters["animalsCap"] = capsTotal(*wildlife);
    state.counters["agents"] = double(game.navigation->agentCount());
    state.counters["objects"] = double(game.runtime.objectCount());
    state.counters["day"] = clock->day();
    std::printf("resident memory by minute (MB):");
    for (double mb : rssMb) std::printf(" %.1f", mb);
    std::printf("\n");
  }
}
BENCHMARK(BM_ThirtyMinuteRun)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
