// The level scene as the game runs it, headless: loading it (the scene file with every story's
// content, the HUD and the island), building its navigation surface, and one full frame of the
// busiest story (story 6: eight animals on their patrols, the character running, the HUD and the
// level controller) with every component, the physics and the navigation. Also the peak memory
// of a whole level run of the program. Targets: a frame under 2 ms on one core, the load under
// 300 ms, the run under 250 MB. For the one-core figures: `taskset -c 0 bench_level_bench`.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <spawn.h>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "HeadlessBenchWorld.h"
#include "game/level/LevelManager.h"
#include "game/world/PlayerMovementControl.h"

extern char** environ;

namespace {

using namespace wt;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr float kFrame = 1.f / 60.f;
constexpr int kBusiestStory = 6;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// The level bench's world: the headless game, ready to load a story.
struct Game : bench::HeadlessBenchWorld {
  Game() : HeadlessBenchWorld("level_bench") {}

  bool loadLevel(int story) {
    prefs.setInt("StorySelected", story - 1);
    return scenes->loadNow("Level");
  }
  LevelManager* level() {
    SceneObject* gm = runtime.find("GameManager");
    return gm ? gm->get<LevelManager>() : nullptr;
  }
};

void BM_LevelSceneLoad(benchmark::State& state) {
  Game game;
  const auto cold = Clock::now();
  if (!game.loadLevel(kBusiestStory)) {
    state.SkipWithError(game.scenes->lastError().c_str());
    return;
  }
  state.counters["firstLoadMs"] = msSince(cold);
  const auto nav = Clock::now();
  game.runtime.frame(kFrame);  // the level's first frame builds the navigation surface
  state.counters["firstFrameMs"] = msSince(nav);
  state.counters["navBuildMs"] = game.navigation->lastBuildSeconds() * 1000.0;
  for (auto _ : state) {
    if (!game.loadLevel(kBusiestStory)) state.SkipWithError(game.scenes->lastError().c_str());
  }
  state.counters["objects"] = double(game.runtime.objectCount());
}
BENCHMARK(BM_LevelSceneLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BusiestStoryFrame(benchmark::State& state) {
  Game game;
  if (!game.loadLevel(kBusiestStory)) {
    state.SkipWithError(game.scenes->lastError().c_str());
    return;
  }
  game.runtime.frame(kFrame);
  // The tutorial's hand-over, without waiting for its texts: the story, its animals and the
  // character come on 1.9 s later.
  LevelManager* level = game.level();
  static_cast<Component*>(level)->start(level->StartingActivities());
  for (int i = 0; i < 150; ++i) game.runtime.frame(kFrame);
  SceneObject* character = game.runtime.findWithTag("Player");
  if (!character) {
    state.SkipWithError("the story's character did not come on");
    return;
  }
  // Running in a wide circle, footsteps and all.
  auto* control = character->get<PlayerMovementControl>();
  control->AxisX = 0.25f;
  control->AxisY = 1.f;
  for (auto _ : state) game.runtime.frame(kFrame);
  // A minute of play, well inside the story's countdown: the level must still be running.
  if (game.runtime.activeSceneName != "Level" || !character->activeInHierarchy()) {
    state.SkipWithError("the level ended during the measurement");
  }
  state.counters["objects"] = double(game.runtime.objectCount());
  state.counters["agents"] = double(game.navigation->agentCount());
}
BENCHMARK(BM_BusiestStoryFrame)->Unit(benchmark::kMicrosecond)->Iterations(3600);

// The program itself, headless through the splash into the busiest story for a minute and a half of play
// time; its peak resident memory as the kernel counts it.
void BM_LevelRunPeakMemory(benchmark::State& state) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const fs::path program = self.parent_path().parent_path() / "app" / "wildtrails";
  if (!fs::exists(program)) {
    state.SkipWithError(("no program at " + program.string()).c_str());
    return;
  }
  const fs::path data = fs::temp_directory_path() / ("wt_level_bench_run_" + std::to_string(getpid()));
  long peakKb = 0;
  for (auto _ : state) {
    std::vector<std::string> args = {program.string(), "--headless", "--story", std::to_string(kBusiestStory),
                                     "--seconds", "90", "--data-dir", data.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start the program");
      return;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the level run failed");
    peakKb = std::max(peakKb, usage.ru_maxrss);
  }
  std::error_code ec;
  fs::remove_all(data, ec);
  state.counters["peakMB"] = double(peakKb) / 1024.0;
}
BENCHMARK(BM_LevelRunPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
