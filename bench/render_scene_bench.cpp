// Frame cost of a whole scene through the render system at 1280 x 720 offscreen, per quality
// level: the level's island (painted terrain, the lake, grass and flowers) with 2,000 props
// built from MeshRenderer parts (trees, rocks, crates, bushes) over its land, seen by the chase
// camera from behind a player on the meadow; with the second argument 1, also 40 animals of the
// shipped model files (six kinds, 3,900 to 5,800 skinned, textured triangles each, drawn at
// their detail levels) grazing ahead and the player, posed every frame.
// Budget (Mesa llvmpipe), with the animals: Low <= 20 ms, Medium <= 45 ms, High <= 110 ms,
// Ultra <= 160 ms, at most 60 draw calls at every level, and the lowest level at least 4x
// cheaper than the highest. The summary lines check them.
// The CPU column is the whole process's, the rasteriser's threads included: on a shared,
// loaded machine it tells the work a frame takes when the wall-clock time cannot.
// WT_BENCH_SHOTS=<dir> keeps one frame per level as a PNG; WT_BENCH_FULL_DETAIL=1 draws the
// animals without their detail levels.
#include <benchmark/benchmark.h>

#include "RenderBenchWorld.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Viewport.h"
#include "engine/host/EngineComponents.h"
#include "engine/model/ModelAsset.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContext.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualityLevels.h"
#include "engine/render/RenderableMesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Sun.h"
#include "engine/scene/Content.h"
#include "engine/world/Terrain.h"

namespace {

using namespace wt;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kProps = 2000;
constexpr int kAnimals = 40;
// The wild and tame animals, then the player's.
constexpr const char* kAnimalModels[] = {"models/wildlife/deer.glb",   "models/wildlife/goat.glb", "models/wildlife/rabbit.glb",
                                         "models/crocodile/crocodile.glb", "models/players/bear.glb",  "models/players/wolf.glb",
                                         "models/players/lion.glb"};
constexpr int kAnimalKinds = 6;

MeshSpec shape(const char* kind, float a = 1.f, float b = 1.f, int segments = 8) {
  MeshSpec s;
  s.shape = kind;
  s.radius = a, s.height = b, s.width = a, s.depth = b, s.size = glm::vec3(a, b, a);
  s.segments = segments;
  s.rings = 5;
  return s;
}

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Part {
  MeshSpec mesh;
  glm::vec3 offset;
  glm::vec4 color;
};

// One surface of a shipped animal's skinned mesh, with its joints' pivots in the bind pose.
struct CreatureModel {
  std::shared_ptr<const MeshData> mesh;
  SurfaceMaps surface;
  glm::vec4 color{1.f};
  std::vector<glm::vec3> pivots;
};

// The skinned surfaces of a model file. WT_BENCH_FULL_DETAIL=1 drops their detail levels, for
// the figures without them.
std::vector<CreatureModel> loadCreature(Content& content, const std::string& path) {
  const ModelRef model = loadModel(content, path);
  const bool fullDetail = std::getenv("WT_BENCH_FULL_DETAIL") != nullptr;
  std::vector<CreatureModel> out;
  for (const ModelMeshData& mesh : model->meshes) {
    if (mesh.skin < 0) continue;
    const ModelSkin& skin = model->skins[static_cast<size_t>(mesh.skin)];
    for (const ModelSurface& s : mesh.surfaces) {
      CreatureModel c;
      auto data = std::make_shared<MeshData>(*s.mesh);
      if (fullDetail) data->details.clear();
      c.mesh = std::move(data);
      c.surface = s.maps;
      c.color = s.color;
      for (const glm::mat4& inverseBind : skin.inverseBind) c.pivots.push_back(glm::vec3(glm::inverse(inverseBind)[3]));
      out.push_back(std::move(c));
    }
  }
  return out;
}

class BenchCreature : public Component, public RenderableMesh {
 public:
  const CreatureModel* model = nullptr;
  float phase = 0.f;

  void lateUpdate() override {
    seconds_ += 1.f / 60.f;
    palette_.resize(model->pivots.size());
    for (size_t j = 0; j < palette_.size(); ++j) {
      // Each joint swings about its own pivot: enough to bend the mesh every frame.
      float angle = 0.25f * std::sin(seconds_ * 4.f + phase + float(j) * 0.4f);
      glm::vec3 pivot = model->pivots[j];
      glm::mat4 swing = glm::translate(glm::mat4(1.f), pivot) * glm::rotate(glm::mat4(1.f), angle, {1, 0, 0}) *
                        glm::translate(glm::mat4(1.f), -pivot);
      palette_[j] = swing;
    }
  }

  std::shared_ptr<const MeshData> renderMesh() const override { return model->mesh; }
  glm::vec4 renderColor() const override { return model->color; }
  MaterialKind renderMaterial() const override { return MaterialKind::Lit; }
  const SurfaceMaps* renderSurface() const override { return &model->surface; }
  std::span<const glm::mat4> renderSkin() const override { return palette_; }

 private:
  float seconds_ = 0.f;
  std::vector<glm::mat4> palette_;
};

struct World : RenderBenchWorld {
  std::vector<std::vector<CreatureModel>> creatures;  // the animal kinds, then the player
  SceneObject* animals = nullptr;

  World() : RenderBenchWorld(kWidth, kHeight) {}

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
  if (!w.start()) return w;

  Terrain* island = w.addIsland();
  auto onGround = [island](float x, float z) { return glm::vec3(x, island->heightAt(x, z), z); };
  // Where a player stands in the first story's meadow, seen by the chase camera from its usual
  // 2.5 m behind and 1 m above.
  const glm::vec3 player = onGround(-33, 41);
  const glm::vec3 ahead = glm::normalize(glm::vec3(12, 0, -10));
  SceneObject* camera = w.runtime.createObject("Main Camera");
  camera->setPosition(player - ahead * 2.5f + glm::vec3(0, 1.5f, 0));
  camera->lookAt(player + glm::vec3(0, 0.5f, 0));
  camera->add<Camera>()->fieldOfView = 60;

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
  std::uniform_real_distribution<float> coordinate(-62.f, 62.f), unit(0.f, 1.f);
  for (int i = 0; i < kProps; ++i) {
    glm::vec3 at = onGround(coordinate(random), coordinate(random));
    // Not in the lake, nor on the player's few metres, which the chase camera keeps in view.
    while (at.y < 0.3f || glm::distance(glm::vec2(at.x, at.z), glm::vec2(player.x, player.z)) < 8.f) {
      at = onGround(coordinate(random), coordinate(random));
    }
    SceneObject* prop = w.runtime.createObject("Prop");
    prop->setPosition(at);
    prop->setEulerAngles({0, unit(random) * 360.f, 0});
    prop->setLocalScale(glm::vec3(0.8f + 0.5f * unit(random)));
    for (const Part& p : kinds[static_cast<size_t>(i) % kinds.size()]) w.addPart(prop, p);
  }

  for (const char* path : kAnimalModels) w.creatures.push_back(loadCreature(*w.content, path));
  w.animals = w.runtime.createObject("Animals");
  for (int i = 0; i <= kAnimals; ++i) {
    const bool isPlayer = i == kAnimals;
    SceneObject* animal = w.runtime.createObject(isPlayer ? "Player" : "Animal", w.animals);
    // The animals graze in the 40 m of meadow ahead of the player.
    const glm::vec3 side(-ahead.z, 0, ahead.x);
    const float forward = 4 + 36 * unit(random), across = (unit(random) - 0.5f) * forward * 1.1f;
    const glm::vec3 spot = player + ahead * forward + side * across;
    animal->setPosition(isPlayer ? player : onGround(spot.x, spot.z));
    animal->setEulerAngles({0, isPlayer ? glm::degrees(std::atan2(ahead.x, ahead.z)) : unit(random) * 360.f, 0});
    const float phase = unit(random) * 6.f;
    for (const CreatureModel& surface : w.creatures[isPlayer ? kAnimalKinds : static_cast<size_t>(i % kAnimalKinds)]) {
      auto* c = animal->add<BenchCreature>();
      c->model = &surface;
      c->phase = phase;
    }
  }
  return w;
}

struct Result {
  double ms = 0;
  int drawCalls = 0;
};
std::map<std::pair<int, int>, Result> results;  // by (level, animals)

void BM_SceneFrame(benchmark::State& state) {
  World& w = world();
  if (!w.renderer) {
    state.SkipWithError(("no GLES 3 context: " + w.error).c_str());
    return;
  }
  const int level = static_cast<int>(state.range(0));
  const int withAnimals = static_cast<int>(state.range(1));
  w.quality->setLevel(level);
  w.animals->setActive(withAnimals != 0);
  state.SetLabel(w.quality->level(level).name + (withAnimals ? " +animals" : ""));
  w.runtime.frame(1.f / 60.f);  // framebuffers and shadow maps are made outside the timing
  w.context->finish();
  if (const char* dir = std::getenv("WT_BENCH_SHOTS")) {
    saveScreenshot(std::string(dir) + "/scene_" + w.quality->level(level).name + (withAnimals ? "_animals" : "") + ".png",
                   kWidth, kHeight);
  }
  const double threadStart = threadCpuMs();
  for (auto _ : state) {
    w.runtime.frame(1.f / 60.f);
    w.context->finish();
  }
  // On a software rasteriser the calling thread also runs the vertex stage and bins triangles,
  // so this is the share no rasterising thread can take over.
  state.counters["main_ms"] = (threadCpuMs() - threadStart) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  const FrameStats& stats = w.renderer->stats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["instances"] = stats.instances;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.counters["msaa"] = w.renderer->effectiveMsaaSamples();
  state.counters["scale"] = w.renderer->effectiveScale();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  results[{level, withAnimals}] = {0, stats.drawCalls};
}

// The real time per iteration, which the library keeps to itself until the reporter runs.
class Summary : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (!r.error_occurred && r.iterations > 0) {
        const std::string& args = r.run_name.args;  // "level/animals"
        results[{std::stoi(args), std::stoi(args.substr(args.find('/') + 1))}].ms = r.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

BENCHMARK(BM_SceneFrame)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(2.0);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Summary reporter(benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::map<int, Result> rigid, animated;
  for (auto& [key, r] : results) (key.second ? animated : rigid)[key.first] = r;
  const double targets[] = {20, 45, 110, 160};  // Low, Medium, High, Ultra
  for (const auto* set : {&rigid, &animated}) {
    for (auto& [level, r] : *set) {
      std::printf("summary%s: %s %.2f ms", set == &animated ? " with animals" : "", built->quality->level(level).name.c_str(),
                  r.ms);
      if (set == &animated && level < 4) std::printf(" (target %.0f: %s)", targets[level], r.ms <= targets[level] ? "met" : "MISSED");
      std::printf(", %d draw calls (budget 60: %s)\n", r.drawCalls, r.drawCalls <= 60 ? "met" : "MISSED");
    }
    if (set->size() >= 2) {
      const double low = set->begin()->second.ms, high = set->rbegin()->second.ms;
      const double ratio = low > 0 ? high / low : 0;
      std::printf("summary%s: the lowest level %.2fx cheaper than the highest (target 4x: %s)\n",
                  set == &animated ? " with animals" : "", ratio, ratio >= 4 ? "met" : "MISSED");
    }
  }
  built.reset();
  benchmark::Shutdown();
  return 0;
}
