// The runtime's own costs: a frame of the core with many small components, and a lookup
// of an object by name.
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace wt {
namespace {

// A typical small per-frame component: reads the time and nudges its object.
class Spinner : public Component {
 public:
  void update() override { object().rotateY(10.f * time().deltaTime); }
};

void BM_FrameWith2000Objects(benchmark::State& state) {
  Runtime rt;
  for (int i = 0; i < 2000; ++i) {
    SceneObject* o = rt.createObject("Prop" + std::to_string(i));
    o->setPosition({float(i % 50), 0.f, float(i / 50)});
    o->add<Spinner>();
  }
  rt.frame(1.f / 60);  // starts everything
  for (auto _ : state) rt.frame(1.f / 60);
  state.counters["objects"] = static_cast<double>(rt.objectCount());
}
BENCHMARK(BM_FrameWith2000Objects)->Unit(benchmark::kMicrosecond);

void BM_FindByName(benchmark::State& state) {
  Runtime rt;
  for (int i = 0; i < 5000; ++i) rt.createObject("Object" + std::to_string(i));
  rt.createObject("GameManager");
  const std::string_view name = "GameManager";
  for (auto _ : state) benchmark::DoNotOptimize(rt.find(name));
}
BENCHMARK(BM_FindByName);

void BM_FindByNameAmong(benchmark::State& state) {
  // Constant time: the same probe whatever the number of objects.
  Runtime rt;
  for (int i = 0; i < state.range(0); ++i) rt.createObject("Object" + std::to_string(i));
  rt.createObject("MusicManager");
  for (auto _ : state) benchmark::DoNotOptimize(rt.find("MusicManager"));
}
BENCHMARK(BM_FindByNameAmong)->Arg(100)->Arg(10000)->Arg(100000);

}  // namespace
}  // namespace wt

BENCHMARK_MAIN();
