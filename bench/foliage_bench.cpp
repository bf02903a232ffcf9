// What the grass and flowers cost a frame, per quality level: the level scene's island terrain
// seen from a character's height on the south-west meadow at 1280 x 720 offscreen, with the
// foliage field off and on (the difference is the foliage's share of the frame).
// Budget: the foliage adds at most 2 draw calls a frame, at the lowest level at most 3 ms, and
// at Medium and High at most a quarter of the frame (Mesa llvmpipe). The summary lines print
// the figures. On a busy machine the wall times swing by several times; LP_NUM_THREADS=0 makes
// the driver draw on the calling thread, so the CPU times (and the summary's share) then count
// the frame's whole work and compare well. WT_BENCH_SHOTS=<dir> keeps one frame per level and
// setting as a PNG.
#include <benchmark/benchmark.h>

#include "RenderBenchWorld.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Viewport.h"
#include "engine/host/EngineComponents.h"
#include "engine/model/ModelAsset.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContext.h"
#include "engine/render/QualityLevels.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Sun.h"
#include "engine/scene/Content.h"
#include "engine/world/FoliageField.h"
#include "engine/world/HeightMap.h"
#include "engine/world/Terrain.h"

namespace wt {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct World : RenderBenchWorld {
  SceneObject* foliage = nullptr;

  World() : RenderBenchWorld(kWidth, kHeight) {}
};

// Torn down by main(): GL objects must go before the driver's own exit handlers run.
std::unique_ptr<World> built;

World& world() {
  if (built) return *built;
  built = std::make_unique<World>();
  World& w = *built;
  if (!w.start()) return w;

  SceneObject* sun = w.runtime.createObject("Sun");
  sun->setEulerAngles({50, 135, 0});
  sun->add<Sun>();
  SceneObject* ground = w.runtime.createObject("Terrain");
  ground->setPosition({0, -4.5f, 0});
  auto* terrain = ground->add<Terrain>();
  terrain->heightMap = loadHeightMap(*w.content, "models/island/heights.json");
  terrain->size = 160;
  terrain->heightScale = 20.5f;

  w.foliage = w.runtime.createObject("Foliage");
  auto* field = w.foliage->add<FoliageField>();
  field->grass = loadModel(*w.content, "models/scenery/grass_tuft.glb");
  field->flowers = loadModel(*w.content, "models/scenery/flowers.glb");
  field->grassPerSquareMetre = 0.7f;
  field->flowersPerSquareMetre = 0.06f;
  field->build(*terrain);

  SceneObject* camera = w.runtime.createObject("Main Camera");
  const float x = -40, z = 47;
  camera->setPosition({x, terrain->heightAt(x, z) + 1.6f, z});
  camera->lookAt({-22, terrain->heightAt(-22, 32) + 0.5f, 32});
  camera->add<Camera>()->fieldOfView = 60;
  return w;
}

struct Result {
  double ms = 0, cpuMs = 0;
  int drawCalls = 0;
};
std::map<std::pair<int, int>, Result> results;  // (level, foliage 0/1)

void BM_FoliageFrame(benchmark::State& state) {
  World& w = world();
  if (!w.renderer) {
    state.SkipWithError(("no GLES 3 context: " + w.error).c_str());
    return;
  }
  const int level = static_cast<int>(state.range(0));
  const bool withFoliage = state.range(1) != 0;
  w.quality->setLevel(level);
  w.foliage->setActive(withFoliage);
  state.SetLabel(w.quality->level(level).name + (withFoliage ? " +foliage" : ""));
  w.runtime.frame(1.f / 60.f);
  w.context->finish();
  if (const char* dir = std::getenv("WT_BENCH_SHOTS")) {
    saveScreenshot(std::string(dir) + "/foliage_" + w.quality->level(level).name + (withFoliage ? "_on" : "_off") + ".png",
                   kWidth, kHeight);
  }
  for (auto _ : state) {
    w.runtime.frame(1.f / 60.f);
    w.context->finish();
  }
  const FrameStats& stats = w.renderer->stats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["instances"] = stats.instances;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  results[{level, withFoliage ? 1 : 0}].drawCalls = stats.drawCalls;
}

class Summary : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // With --benchmark_repetitions the mean, reported after the single runs, is kept.
      const bool kept = r.run_type == Run::RT_Iteration || r.aggregate_name == "mean";
      if (!r.error_occurred && r.iterations > 0 && kept) {
        const std::string& args = r.run_name.args;  // "level/foliage"
        Result& result = results[{std::stoi(args), std::stoi(args.substr(args.find('/') + 1))}];
        result.ms = r.GetAdjustedRealTime();
        result.cpuMs = r.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace
}  // namespace wt

using namespace wt;

BENCHMARK(BM_FoliageFrame)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Summary reporter(benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (int level = 0; level < 4; ++level) {
    auto off = results.find({level, 0}), on = results.find({level, 1});
    if (off == results.end() || on == results.end()) continue;
    const int calls = on->second.drawCalls - off->second.drawCalls;
    const double ms = on->second.ms - off->second.ms;
    // With the driver on one thread the CPU time is the frame's whole work, and steadier.
    const char* threads = std::getenv("LP_NUM_THREADS");
    const bool oneThread = threads && std::string(threads) == "0";
    const double cpuMs = on->second.cpuMs - off->second.cpuMs;
    const double share = oneThread ? cpuMs / std::max(on->second.cpuMs, 1e-9) : ms / std::max(on->second.ms, 1e-9);
    std::printf("summary: %s foliage adds %.2f ms (%.2f ms CPU), %.0f %% of the frame's %s, and %d draw calls (budget 2: %s)",
                built->quality->level(level).name.c_str(), ms, cpuMs, 100.0 * share, oneThread ? "CPU time" : "time",
                calls, calls <= 2 ? "met" : "MISSED");
    const double cost = oneThread ? cpuMs : ms;
    if (level == 0) std::printf(" (lowest level budget 3 ms: %s)", cost <= 3.0 ? "met" : "MISSED");
    if (level == 1 || level == 2) std::printf(" (a quarter of the frame: %s)", share <= 0.25 ? "met" : "MISSED");
    std::printf("\n");
  }
  built.reset();
  benchmark::Shutdown();
  return 0;
}
