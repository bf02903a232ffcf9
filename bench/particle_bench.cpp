// The particle pool's frame on one core: 2,000 live particles aged, moved and turned into
// draw instances (budget 0.2 ms), with the game's real explosion effect keeping it full.
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Content.h"

namespace wt {
namespace {

void BM_Particles2000(benchmark::State& state) {
  Runtime runtime;
  Content content(Content::defaultRoots());
  runtime.provide<Content>(&content);
  ParticleSystem particles(runtime, 2000);
  // Explosions spread over a field until the pool is full; each frame tops it up again.
  int k = 0;
  while (particles.liveCount() < 2000) particles.start("Explosion", {float(k % 10) * 4.f, 0.f, float(k++ / 10) * 4.f});
  const glm::vec3 right(1, 0, 0), up(0, 1, 0);
  size_t drawn = 0;
  for (auto _ : state) {
    particles.advance(1.f / 60.f);
    drawn = particles.pool().instances(right, up).size();
    benchmark::DoNotOptimize(drawn);
    state.PauseTiming();
    while (particles.liveCount() < 2000)
      particles.start("Explosion", {float(k % 10) * 4.f, 0.f, float(k++ / 10 % 10) * 4.f});
    state.ResumeTiming();
  }
  state.counters["live"] = static_cast<double>(drawn);
}
BENCHMARK(BM_Particles2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wt

BENCHMARK_MAIN();
