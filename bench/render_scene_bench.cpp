// Frame cost of a whole scene through the render system at 1280 x 720 offscreen, per quality
// level: a terrain patch, the sea and 2,000 props built from MeshRenderer parts (trees, rocks,
// crates, bushes), seen from a third-person camera. Budget: at most 50 draw calls a frame, and
// the lowest level at least twice as fast as the highest; the summary line checks both.
// WT_BENCH_SHOTS=<dir> keeps one frame per level as a PNG.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Viewport.h"
#include "engine/host/EngineComponents.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContext.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualityLevels.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Sun.h"
#include "engine/scene/Content.h"

namespace {

using namespace wt;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kProps = 2000;

MeshSpec shape(const char* kind, float a = 1.f, float b = 1.f, int segments = 8) {
  MeshSpec s;
  s.shape = kind;
  s.radius = a, s.height = b, s.width = a, s.depth = b, s.size = glm::vec3(a, b, a);
  s.segments = segments;
  s.rings = 5;
  return s;
}

struct Part {
  MeshSpec mesh;
  glm::vec3 offset;
  glm::vec4 color;
};

struct World {
  std::unique_ptr<GlContext> context;
  std::unique_ptr<Renderer> renderer;
  Runtime runtime;
  std::unique_ptr<Content> content;
  std::unique_ptr<QualityLevels> quality;
  Viewport viewport{kWidth, kHeight};
  std::unique_ptr<RenderSystem> system;
  std::string error;

  ~World() {
    runtime.shutdown();
    if (system) runtime.removeSubsystem(system.get());
    system.reset();
  }

  void addPart(SceneObject* parent, const Part& p) {
    SceneObject* o = runtime.createObject("Part", parent);
    o->setLocalPosition(p.offset);
    auto* r = o->add<MeshRenderer>();
    r->mesh = p.mesh;
    r->color = p.color;
  }
};

// Torn down by main(): GL objects must go before the driver's own exit handlers run.
std::unique_ptr<World> built;

World& world() {
  if (built) return *built;
  built = std::make_unique<World>();
  World& w = *built;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WindowOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.hidden = true;
  options.vsync = false;
  w.context = GlContext::create(options, &w.error);
  if (w.context) w.renderer = Renderer::create(&w.error);
  if (!w.renderer) return w;

  registerEngineComponents();
  w.content = std::make_unique<Content>(Content::defaultRoots());
  w.quality = std::make_unique<QualityLevels>(QualityLevels::fromJson(*w.content->json("quality.json")));
  w.system = std::make_unique<RenderSystem>(w.runtime, *w.renderer, w.viewport, w.quality.get());
  w.runtime.addSubsystem(w.system.get());

  SceneObject* camera = w.runtime.createObject("Main Camera");
  camera->setPosition({0, 14, 78});
  camera->lookAt({0, 0, 10});
  camera->add<Camera>()->fieldOfView = 55;
  SceneObject* sun = w.runtime.createObject("Sun");
  sun->setEulerAngles({50, 150, 0});
  sun->add<Sun>();

  SceneObject* terrain = w.runtime.createObject("Terrain");
  w.addPart(terrain, {shape("plane", 160, 160, 8), {}, {0.36f, 0.64f, 0.28f, 1}});
  terrain->children()[0]->get<MeshRenderer>()->mesh.subdivisions = 64;
  terrain->children()[0]->get<MeshRenderer>()->castShadows = false;
  SceneObject* sea = w.runtime.createObject("Sea", nullptr);
  sea->setPosition({0, 0.05f, -130});
  w.addPart(sea, {shape("plane", 400, 100, 8), {}, {0.1f, 0.42f, 0.62f, 0.8f}});
  sea->children()[0]->get<MeshRenderer>()->material = MaterialKind::Water;

  const glm::vec4 bark(0.45f, 0.3f, 0.17f, 1), needles(0.1f, 0.45f, 0.22f, 1), leaves(0.3f, 0.6f, 0.2f, 1),
      stone(0.55f, 0.54f, 0.52f, 1), wood(0.62f, 0.45f, 0.25f, 1);
  const std::vector<std::vector<Part>> kinds = {
      {{shape("cylinder", 0.2f, 1.2f, 6), {0, 0.6f, 0}, bark}, {shape("cone", 1.1f, 1.8f, 7), {0, 1.8f, 0}, needles},
       {shape("cone", 0.8f, 1.4f, 7), {0, 2.7f, 0}, needles}},
      {{shape("cylinder", 0.2f, 1.6f, 6), {0, 0.8f, 0}, bark}, {shape("sphere", 1.2f, 1, 8), {0, 2.2f, 0}, leaves}},
      {{shape("sphere", 0.8f, 1, 6), {0, 0.3f, 0}, stone}},
      {{shape("box", 1.f, 1.f), {0, 0.5f, 0}, wood}},
      {{shape("sphere", 0.6f, 1, 7), {0, 0.4f, 0}, leaves}, {shape("sphere", 0.45f, 1, 6), {0.5f, 0.3f, 0.2f}, leaves}},
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-75.f, 75.f), unit(0.f, 1.f);
  for (int i = 0; i < kProps; ++i) {
    SceneObject* prop = w.runtime.createObject("Prop");
    prop->setPosition({coordinate(random), 0, coordinate(random) - 5});
    prop->setEulerAngles({0, unit(random) * 360.f, 0});
    prop->setLocalScale(glm::vec3(0.8f + 0.5f * unit(random)));
    for (const Part& p : kinds[static_cast<size_t>(i) % kinds.size()]) w.addPart(prop, p);
  }
  return w;
}

struct Result {
  double ms = 0;
  int drawCalls = 0;
};
std::map<int, Result> results;

void BM_SceneFrame(benchmark::State& state) {
  World& w = world();
  if (!w.renderer) {
    state.SkipWithError(("no GLES 3 context: " + w.error).c_str());
    return;
  }
  const int level = static_cast<int>(state.range(0));
  w.quality->setLevel(level);
  state.SetLabel(w.quality->level(level).name);
  w.runtime.frame(1.f / 60.f);  // framebuffers and shadow maps are made outside the timing
  w.context->finish();
  if (const char* dir = std::getenv("WT_BENCH_SHOTS")) {
    saveScreenshot(std::string(dir) + "/scene_" + w.quality->level(level).name + ".png", kWidth, kHeight);
  }
  for (auto _ : state) {
    w.runtime.frame(1.f / 60.f);
    w.context->finish();
  }
  const FrameStats& stats = w.renderer->stats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["instances"] = stats.instances;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.counters["msaa"] = w.renderer->effectiveMsaaSamples();
  state.counters["scale"] = w.renderer->effectiveScale();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  results[level] = {0, stats.drawCalls};
}

// The real time per iteration, which the library keeps to itself until the reporter runs.
class Summary : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (!r.error_occurred && r.iterations > 0) {
        results[std::stoi(r.run_name.args)].ms = r.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

BENCHMARK(BM_SceneFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Summary reporter(benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (results.size() >= 2) {
    int most = 0;
    for (auto& [level, r] : results) most = std::max(most, r.drawCalls);
    const Result& low = results.begin()->second;
    const Result& high = results.rbegin()->second;
    const double ratio = low.ms > 0 ? high.ms / low.ms : 0;
    std::printf("summary: at most %d draw calls a frame (budget 50: %s); lowest level %.2f ms, highest %.2f ms, "
                "%.2fx faster (target 2x: %s)\n",
                most, most <= 50 ? "met" : "MISSED", low.ms, high.ms, ratio, ratio >= 2 ? "met" : "MISSED");
  }
  built.reset();
  benchmark::Shutdown();
  return 0;
}
