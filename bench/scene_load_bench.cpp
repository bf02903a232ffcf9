// Loading nested templates: the time of one load and the bytes it allocates per object built,
// for a chain of templates DEPTH deep used COPIES times. The bytes per object should stay flat as
// the depth grows (a load that listed every instance's paths again at each level grew with it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneBuilder.h"

namespace {

std::atomic<size_t> allocatedBytes{0};

namespace fs = std::filesystem;

// templates/t0.json holds t1 which holds t2 ... down to a leaf; the scene uses t0 `copies` times.
fs::path writeChain(int depth, int copies) {
  const fs::path root = fs::temp_directory_path() /
                        ("wt-scene-bench-" + std::to_string(::getpid()) + "-" + std::to_string(depth));
  fs::create_directories(root / "templates");
  fs::create_directories(root / "scenes");
  for (int i = 0; i < depth; ++i) {
    const std::string child = i + 1 < depth
                                  ? R"(, "children": [{"template": "templates/t)" + std::to_string(i + 1) + R"(.json"}])"
                                  : "";
    std::ofstream(root / "templates" / ("t" + std::to_string(i) + ".json"))
        << R"({"objects": [{"name": "Level)" << i << '"' << child << "}]}";
  }
  std::ofstream scene(root / "scenes" / "S.json");
  scene << R"({"objects": [)";
  for (int c = 0; c < copies; ++c) scene << (c ? "," : "") << R"({"template": "templates/t0.json", "name": "C)" << c << "\"}";
  scene << "]}";
  return root;
}

void BM_LoadNestedTemplates(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0)), copies = static_cast<int>(state.range(1));
  const fs::path root = writeChain(depth, copies);
  wt::Content content({root});
  size_t bytes = 0, objects = 0;
  for (auto _ : state) {
    wt::Runtime runtime;
    const size_t before = allocatedBytes.load();
    auto roots = wt::SceneBuilder(runtime, content).loadFile("scenes/S.json");
    bytes = allocatedBytes.load() - before;
    objects = runtime.objectCount();
    benchmark::DoNotOptimize(roots);
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["bytes_per_object"] = static_cast<double>(bytes) / static_cast<double>(objects);
  fs::remove_all(root);
}
BENCHMARK(BM_LoadNestedTemplates)
    ->Args({8, 100})
    ->Args({16, 50})
    ->Args({32, 25})
    ->Args({30, 100})
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Counts what the loads allocate; the figure is per load, so other allocations do not matter.
void* operator new(size_t size) {
  allocatedBytes += size;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
