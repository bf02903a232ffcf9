// Navigation budgets on a full-size level (200 x 200 of hills round a 50 x 50 lake, 300 obstacles):
// building its mesh, loading it from the file a first build saved, and one crowd frame of 40 or 128 animals patrolling it (the target for 128: at most
// 0.5 ms a frame on one core; run under `taskset -c N`).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "tests/engine/nav/NavTestLevel.h"

namespace {

using namespace wt;

navtest::LakeLevel fullLevel() {
  navtest::LakeLevel level;
  level.size = 200.0f;
  level.lakeHalf = 25.0f;
  level.hills = 3.0f;
  return level;
}

NavBuildInput fullLevelInput() {
  const navtest::LakeLevel level = fullLevel();
  NavBuildInput input = navtest::makeLakeLevel(level);
  navtest::addRandomObstacles(input, level, 300, 7);
  return input;
}

// The mesh is built on every core, so wall time is what a loading screen waits.
void BM_BuildFullLevel(benchmark::State& state) {
  const NavBuildInput input = fullLevelInput();
  int polygons = 0;
  for (auto _ : state) {
    NavMesh mesh;
    std::string error;
    if (!mesh.build(input, &error)) state.SkipWithError(error.c_str());
    polygons = mesh.polygonCount();
  }
  state.counters["polygons"] = polygons;
  state.counters["triangles"] = static_cast<double>(input.indices.size() / 3);
}
BENCHMARK(BM_BuildFullLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every entry into a level after the first: hashing its input, reading, checking and assembling the
// saved tiles, in place of building them.
void BM_LoadFullLevel(benchmark::State& state) {
  const NavBuildInput input = fullLevelInput();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("wt-nav-bench-" + std::to_string(::getpid()));
  NavSavedSurface saved;
  saved.file = folder / "level.navmesh";
  NavMesh first;
  std::string error;
  if (!first.build(input, &error, &saved) || !saved.writeProblem.empty()) {
    state.SkipWithError((error + saved.writeProblem).c_str());
    return;
  }
  for (auto _ : state) {
    NavMesh mesh;
    if (!mesh.build(input, &error, &saved) || !saved.loaded) state.SkipWithError("the saved surface was not loaded");
  }
  state.counters["file_kib"] = static_cast<double>(std::filesystem::file_size(saved.file)) / 1024.0;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadFullLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

// A tenth of the animals swim the lake, the rest patrol random points of the land; each picks a new
// point on arriving, as the game's animals do (without their rests, so every one is on the move).
// With the second argument 1 the player walks a circle of 40 round the lake as the crowd's focus,
// and agents far from it steer with less care; with 0 every agent gets full care.
void BM_CrowdFrame(benchmark::State& state) {
  const int agents = static_cast<int>(state.range(0));
  const bool focus = state.range(1) != 0;
  const int swimmers = agents / 10;
  NavMesh mesh;
  std::string error;
  if (!mesh.build(fullLevelInput(), &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> coord(-95.0f, 95.0f), lake(-22.0f, 22.0f);
  auto randomPoint = [&](uint32_t mask) {
    for (;;) {
      const glm::vec3 p =
          mask == NavArea::Water ? glm::vec3{lake(rng), 0.0f, lake(rng)} : glm::vec3{coord(rng), 2.0f, coord(rng)};
      if (auto snapped = mesh.nearestPoint(p, mask, {1.0f, 4.0f, 1.0f}); snapped && mesh.isOnArea(*snapped, mask))
        return *snapped;
    }
  };

  NavCrowd crowd(mesh, 128);
  struct Walker {
    int id;
    uint32_t mask;
  };
  std::vector<Walker> walkers;
  for (int i = 0; i < agents; ++i) {
    NavCrowd::AgentParams params;
    const bool swims = i >= agents - swimmers;
    params.areaMask = swims ? NavArea::Water : NavArea::Land;
    params.radius = swims ? 1.0f : 0.5f;
    const int id = crowd.addAgent(randomPoint(params.areaMask), params);
    if (id < 0 || !crowd.setDestination(id, randomPoint(params.areaMask))) {
      state.SkipWithError("could not place an agent");
      return;
    }
    walkers.push_back({id, params.areaMask});
  }
  float t = 0.0f;
  auto frame = [&] {
    t += 1.0f / 60.0f;
    if (focus) crowd.setFocus(glm::vec3{40.0f * std::cos(0.075f * t), 2.0f, 40.0f * std::sin(0.075f * t)});
    crowd.update(1.0f / 60.0f);
    for (const Walker& w : walkers)
      if (crowd.hasArrived(w.id, 1.0f)) crowd.setDestination(w.id, randomPoint(w.mask));
  };
  for (int i = 0; i < 120; ++i) frame();  // let paths settle

  for (auto _ : state) frame();
}
BENCHMARK(BM_CrowdFrame)->Args({40, 0})->Args({128, 0})->Args({128, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
