// The CPU side of animated models on a level: 40 animals (deer, goats, rabbits, crocodiles from
// content/models) and one lion, each a model instance under its character with an Animator
// playing the model's clips, each skinned mesh working out its joint palette once a frame.
// Reports per frame the animation (the Animators' lateUpdates writing the joints) and the
// palettes. Target: both together under 0.5 ms a frame on one core; run under `taskset -c 0`
// for the one-core figure.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClipSet.h"
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/host/EngineComponents.h"
#include "engine/model/ModelMesh.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneBuilder.h"

namespace {

using namespace wt;
using Clock = std::chrono::steady_clock;

struct Kind {
  const char* name;
  const char* model;
  const char* clip;
};

constexpr Kind kAnimals[] = {{"Deer", "models/wildlife/deer.glb", "run"},
                             {"Goat", "models/wildlife/goat.glb", "idle1"},
                             {"Rabbit", "models/wildlife/rabbit.glb", "run"},
                             {"Crocodile", "models/crocodile/crocodile.glb", "swim"}};
constexpr Kind kPlayer = {"Lion", "models/players/lion.glb", "Run"};

struct Herd {
  Runtime runtime;
  Content content{Content::defaultRoots()};
  std::vector<const ModelMesh*> skins;
  size_t joints = 0;
  size_t animatedParts = 0;  // the parts the Animators write: a check that the clips bound
  std::string problem;

  Herd() {
    registerEngineComponents();
    try {
      for (int i = 0; i < 40; ++i) add(kAnimals[i % 4], float(i % 8) * 4.f, float(i / 8) * 4.f, i);
      add(kPlayer, 0.f, -6.f, 0);
    } catch (const std::exception& e) {
      problem = e.what();
    }
  }
  ~Herd() { runtime.shutdown(); }

  void add(const Kind& kind, float x, float z, int index) {
    SceneObject* character = runtime.createObject(kind.name);
    character->setPosition({x, 0.f, z});
    SceneObject* model = SceneBuilder(runtime, content).instantiate(kind.model, {x, 0.f, z}, glm::quat(1, 0, 0, 0));
    model->setParent(character, false);
    auto animator = std::make_unique<Animator>();
    animator->clips = loadAnimationClipSet(content, kind.model);
    animator->defaultClip = kind.clip;
    animatedParts += static_cast<Animator*>(character->addComponent(std::move(animator), "Animator"))->boundPartCount();
    // Not all in step: each starts its clip at another moment.
    for (int f = 0; f < index % 7; ++f) runtime.frame(1.f / 60.f);
    std::vector<SceneObject*> stack{model};
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      for (SceneObject* c : o->children()) stack.push_back(c);
      if (auto* mesh = o->get<ModelMesh>(); mesh && !mesh->renderSkin().empty()) {
        skins.push_back(mesh);
        joints += mesh->renderSkin().size();
      }
    }
  }
};

void BM_AnimatedModelsFrame(benchmark::State& state) {
  Herd herd;
  if (!herd.problem.empty()) {
    state.SkipWithError(herd.problem.c_str());
    return;
  }
  double animation = 0, palettes = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    herd.runtime.frame(1.f / 60.f);
    const auto t1 = Clock::now();
    for (const ModelMesh* m : herd.skins) benchmark::DoNotOptimize(m->renderSkin().data());
    const auto t2 = Clock::now();
    animation += std::chrono::duration<double>(t1 - t0).count();
    palettes += std::chrono::duration<double>(t2 - t1).count();
  }
  const double frames = double(state.iterations());
  state.counters["skinned_meshes"] = double(herd.skins.size());
  state.counters["joints"] = double(herd.joints);
  state.counters["animated_parts"] = double(herd.animatedParts);
  state.counters["anim_ms"] = 1000.0 * animation / frames;
  state.counters["palette_ms"] = 1000.0 * palettes / frames;
  state.counters["total_ms"] = 1000.0 * (animation + palettes) / frames;
  std::printf("animated models: %zu skinned meshes, %zu joints: animation %.3f ms + palettes %.3f ms = %.3f ms a frame "
              "(target < 0.5 ms)\n",
              herd.skins.size(), herd.joints, 1000.0 * animation / frames, 1000.0 * palettes / frames,
              1000.0 * (animation + palettes) / frames);
}
BENCHMARK(BM_AnimatedModelsFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Reading a model file (parse, checks, mesh reordering, picture decoding), the once-per-path
// cost a level pays on load.
void BM_ReadModelFile(benchmark::State& state) {
  for (auto _ : state) {
    Content content(Content::defaultRoots());
    try {
      benchmark::DoNotOptimize(loadModel(content, kPlayer.model));
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
  }
}
BENCHMARK(BM_ReadModelFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
