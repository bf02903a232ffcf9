// Progress store budgets: the HUD's per-frame reads, and the save that follows every counter change.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/prefs/PrefsStore.h"

namespace {

namespace fs = std::filesystem;

// Every key a long-played game holds: the seeded defaults, the settings and the rating keys.
void fillFullTable(wt::PrefsStore& store) {
  store.setInt("settingsDone00029", 24179);
  const int players[] = {0, 1, 2, 0, 1, 0, 2, 0, 2, 1};
  const float times[] = {0, 200, 200, 120, 0, 250, 250, 0, 250, 300};
  for (int n = 1; n <= 10; ++n) {
    const std::string story = "Story" + std::to_string(n);
    store.setInt(story + "Locked", n > 3 ? 1 : 0);
    store.setInt(story + "Player", players[n - 1]);
    // A time of 0 means the story gets no Time key, which is so for stories 1, 5 and 8. The loop
    // therefore writes 10 Locked, 10 Player and 7 Time keys; with the 15 set outside it the table
    // has 42.
    if (times[n - 1] > 0) store.setFloat(story + "Time", times[n - 1]);
  }
  for (const char* counter : {"Rabbit", "Deer", "Goat", "Wood", "Rock", "Medicine"}) store.setInt(counter, 12);
  store.setInt("NumberOfPlay", 1);
  store.setInt("StorySelected", 3);
  store.setInt("quality", 3);
  store.setInt("antialising", 8);
  store.setInt("NeverRate", 0);
  store.setInt("GettingFirstInstance", 1);
  store.setText("oldDateTime", "12/23/2026 10:00:00 AM");
  store.setFloat("MinimapCameraHeight", 120.5f);
}

// The process id keeps two bench runs at the same time out of each other's files.
fs::path benchFolder() { return fs::temp_directory_path() / ("wt-prefs-bench-" + std::to_string(::getpid())); }

void BM_GetInt(benchmark::State& state) {
  wt::PrefsStore store(benchFolder() / "progress.json");
  fillFullTable(store);
  // DoNotOptimize keeps the compiler from dropping a read whose result is not used.
  for (auto _ : state) benchmark::DoNotOptimize(store.getInt("Medicine"));
}
BENCHMARK(BM_GetInt);

void BM_SaveFullTable(benchmark::State& state) {
  const fs::path folder = benchFolder();
  wt::PrefsStore store(folder / "progress.json");
  fillFullTable(store);
  int rabbits = 0;
  for (auto _ : state) {
    // The counter goes up every round, so no save is asked to write the same table as the one
    // before.
    store.setInt("Rabbit", ++rabbits);
    if (!store.save()) state.SkipWithError("save failed");
  }
  state.counters["keys"] = static_cast<double>(store.entries().size());
  // The error_code overload reports a failed removal in ec instead of throwing, so leftovers in
  // the temp folder do not end the bench.
  std::error_code ec;
  fs::remove_all(folder, ec);
}
BENCHMARK(BM_SaveFullTable)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
