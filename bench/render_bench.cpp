// Frame cost of the renderer on a full island (terrain, sea, 2,000 props made of 20 meshes) at
// 1280 x 720, from the lowest to the highest quality settings. Budget: at most 50 draw calls a
// frame, and the lowest settings at least twice as fast as the highest.
// WT_BENCH_SHOTS=<dir> keeps one frame per setting as a PNG.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/GlContext.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"

namespace {

using namespace wt;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kProps = 2000;

struct Prop {
  MeshHandle mesh;
  glm::mat4 model;
};

// Members are destroyed in reverse order, so the renderer goes before the context it was created
// on; keep context declared first. When set-up fails, renderer stays null and error holds the
// reason.
struct Island {
  std::unique_ptr<GlContext> context;
  std::unique_ptr<Renderer> renderer;
  MeshHandle terrain, sea;
  std::vector<Prop> props;
  CameraView shore;   // the usual view: beach, sea and the edge of the woods
  CameraView forest;  // the worst case: looking inland, nearly every prop in view
  Lighting lighting;
  std::string error;
};

// d is the distance from the centre in units of 70. The centre stands at 9 - 1.5 = 7.5, and from
// 70 outwards both max() terms are 0, leaving a flat -1.5. The clamp also keeps pow() from getting
// a negative base, which with the exponent 1.2 would give NaN.
float islandHeight(float x, float z) {
  float d = std::sqrt(x * x + z * z) / 70.0f;
  float hills = 1.2f * std::sin(x * 0.11f) * std::cos(z * 0.13f) + 0.6f * std::sin(x * 0.31f + z * 0.23f);
  return 9.0f * std::pow(std::max(1.0f - d, 0.0f), 1.2f) + hills * std::max(1.0f - d, 0.0f) - 1.5f;
}

glm::vec4 terrainColor(const glm::vec3& center, const glm::vec3& normal) {
  // Height is tested before slope, so a steep face low on the shore is still sand.
  if (center.y < 0.6f) return {0.86f, 0.8f, 0.55f, 1};   // sand
  // For a unit normal, y below 0.8 means a slope steeper than about 37 degrees.
  if (normal.y < 0.8f) return {0.55f, 0.53f, 0.5f, 1};   // rock on slopes
  // t runs from 0 up to 1 in diagonal bands. At x = 10, z = 10 the sum is 9.8, t is 0.8 and green
  // becomes 0.724.
  float t = std::fmod(std::abs(center.x * 0.37f + center.z * 0.61f), 1.0f);
  return glm::vec4(0.36f, 0.66f + 0.08f * t, 0.28f, 1);   // grass with a little variation
}

// Twenty kinds of prop: pines, broadleaf trees, rocks, crates and bushes in a few shapes each.
std::vector<MeshData> propMeshes() {
  using namespace primitives;
  // 4 pines, 4 broadleaf trees, 5 rocks, 4 crates and 3 bushes make the 20. The parts of a prop
  // are appended into one MeshData, so each kind is uploaded and submitted as a single mesh.
  std::vector<MeshData> kinds;
  const glm::vec4 bark(0.45f, 0.3f, 0.17f, 1);
  for (int i = 0; i < 4; ++i) {  // pines
    MeshData m = cylinder(0.18f, 1.2f, 6, bark);
    glm::vec4 needles(0.1f, 0.42f + 0.05f * i, 0.22f, 1);
    // Even pines get two tiers and odd ones three, with radii 1.1, 0.8 and 0.5 going up.
    for (int tier = 0; tier < 2 + i % 2; ++tier) {
      float r = 1.1f - 0.3f * tier;
      m.append(cone(r, 1.6f, 7, needles), glm::translate(glm::mat4(1.0f), {0, 1.4f + 0.8f * tier, 0}));
    }
    kinds.push_back(m);
  }
  for (int i = 0; i < 4; ++i) {  // broadleaf
    MeshData m = cylinder(0.2f, 1.6f, 6, bark);
    glm::vec4 leaves(0.25f + 0.06f * i, 0.6f, 0.2f, 1);
    m.append(sphere(1.1f + 0.15f * i, 8, 5, leaves), glm::translate(glm::mat4(1.0f), {0, 2.0f, 0}));
    if (i % 2) m.append(sphere(0.7f, 7, 4, leaves), glm::translate(glm::mat4(1.0f), {0.6f, 1.6f, 0.3f}));
    kinds.push_back(m);
  }
  for (int i = 0; i < 5; ++i) {  // rocks
    glm::vec4 stone(0.5f + 0.05f * i, 0.5f + 0.04f * i, 0.52f, 1);
    MeshData m;
    // The scale is applied to the sphere first and the turn after it, so each rock is stretched
    // along its own axes and then rotated.
    m.append(sphere(0.8f, 6 + i % 3, 4, stone),
             glm::scale(glm::rotate(glm::mat4(1.0f), 0.5f * i, {0, 1, 0}), {1.0f + 0.2f * i, 0.6f + 0.1f * i, 0.9f}));
    kinds.push_back(m);
  }
  for (int i = 0; i < 4; ++i) {  // crates
    glm::vec4 wood(0.62f - 0.04f * i, 0.45f - 0.03f * i, 0.25f, 1);
    MeshData m = box({1, 1, 1}, wood);
    glm::vec4 band(0.35f, 0.25f, 0.15f, 1);
    // The bands are 0.04 wider than the crate, so they stand out 0.02 on each side and do not
    // share a plane with its faces.
    m.append(box({1.04f, 0.12f, 1.04f}, band), glm::translate(glm::mat4(1.0f), {0, 0.3f, 0}));
    m.append(box({1.04f, 0.12f, 1.04f}, band), glm::translate(glm::mat4(1.0f), {0, -0.3f, 0}));
    kinds.push_back(m);
  }
  for (int i = 0; i < 3; ++i) {  // bushes
    glm::vec4 leaves(0.2f, 0.5f + 0.06f * i, 0.18f, 1);
    MeshData m = sphere(0.6f, 7, 4, leaves);
    m.append(sphere(0.45f, 6, 4, leaves), glm::translate(glm::mat4(1.0f), {0.5f, -0.1f, 0.2f}));
    m.append(sphere(0.4f, 6, 4, leaves), glm::translate(glm::mat4(1.0f), {-0.4f, -0.1f, -0.3f}));
    kinds.push_back(m);
  }
  return kinds;
}

// Built on the first call and shared by all the settings and views, so the uploads are paid once
// and outside the timing. A failed set-up is kept as well: every later call gets the same island
// without a renderer.
Island& island() {
  static Island world = [] {
    Island w;
    // The last argument 0 leaves a driver already chosen in the environment alone. It has to be
    // set before the context is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.hidden = true;
    // Waiting for the display would cap the frame rate and hide the real cost.
    options.vsync = false;
    w.context = GlContext::create(options, &w.error);
    if (!w.context) return w;
    w.renderer = Renderer::create(&w.error);
    if (!w.renderer) return w;
    Renderer& r = *w.renderer;

    HeightField field;
    // 161 samples one unit apart span -80 to 80 on both axes, wide enough to take in the whole
    // slope, which ends at 70.
    field.columns = field.rows = 161;
    field.cellSize = 1.0f;
    field.originX = field.originZ = -80.0f;
    for (int row = 0; row < field.rows; ++row) {
      for (int c = 0; c < field.columns; ++c) {
        field.heights.push_back(islandHeight(field.originX + float(c), field.originZ + float(row)));
      }
    }
    w.terrain = r.uploadMesh(primitives::heightField(field, terrainColor));
    w.sea = r.uploadMesh(primitives::plane(500, 500, 64, glm::vec4(0.1f, 0.42f, 0.62f, 0.78f)));

    std::vector<MeshHandle> kinds;
    for (const MeshData& m : propMeshes()) kinds.push_back(r.uploadMesh(m));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-65.0f, 65.0f), unit(0.0f, 1.0f);
    while (static_cast<int>(w.props.size()) < kProps) {
      float x = coordinate(random), z = coordinate(random);
      float y = field.heightAt(x, z);
      if (y < 0.8f) continue;  // props stand on dry land only
      // Indexing by the number placed so far, not by attempts, means rejected points do not upset
      // the cycle: 2,000 props give exactly 100 of each kind.
      MeshHandle mesh = kinds[w.props.size() % kinds.size()];
      glm::mat4 model = glm::translate(glm::mat4(1.0f), {x, y, z});
      model = glm::rotate(model, unit(random) * 6.283f, {0, 1, 0});
      model = glm::scale(model, glm::vec3(0.8f + 0.5f * unit(random)));
      // This last translation acts on the mesh first, so the lift of 0.5 is scaled with the prop,
      // to between 0.4 and 0.65.
      w.props.push_back({mesh, glm::translate(model, {0, 0.5f, 0})});
    }

    // Third person: behind and above an animal, 7.5 units back and 3.5 up.
    auto follow = [&field](glm::vec3 animal, glm::vec3 heading) {
      // The headings passed in need not have length 1; without this the 7.5 and 6 unit distances
      // would stretch with them.
      heading = glm::normalize(heading);
      // Replaces the y passed in, which is why the callers give 0.
      animal.y = field.heightAt(animal.x, animal.z) + 0.5f;
      CameraView c;
      c.position = animal - heading * 7.5f + glm::vec3(0, 3.5f, 0);
      c.view = glm::lookAt(c.position, animal + heading * 6.0f + glm::vec3(0, 1, 0), {0, 1, 0});
      c.projection = glm::perspective(glm::radians(55.0f), float(kWidth) / kHeight, 0.3f, 400.0f);
      return c;
    };
    w.shore = follow({-8, 0, 52}, {1, 0, -0.35f});
    w.forest = follow({10, 0, 48}, {0, 0, -1});
    w.lighting.fogStart = 80.0f;
    w.lighting.fogEnd = 260.0f;
    return w;
  }();
  return world;
}

// Submissions belong between beginFrame() and endScene(). finish() closes every frame, so waiting
// for it is part of the measured time.
void drawFrame(Island& w, const CameraView& camera, float time) {
  Renderer& r = *w.renderer;
  r.setTime(time);
  r.beginFrame(kWidth, kHeight, camera, w.lighting);
  Material ground;
  ground.castsShadow = false;
  r.submit(w.terrain, ground, glm::mat4(1.0f));
  Material sea;
  sea.kind = MaterialKind::Water;
  r.submit(w.sea, sea, glm::mat4(1.0f));
  Material prop;
  for (const Prop& p : w.props) r.submit(p.mesh, prop, p.model);
  r.endScene();
  w.context->finish();
}

void BM_IslandFrame(benchmark::State& state, RenderSettings settings, const char* name) {
  Island& w = island();
  if (!w.renderer) {
    state.SkipWithError(("no GLES 3 context: " + w.error).c_str());
    return;
  }
  bool inland = state.range(0) == 1;
  const CameraView& camera = inland ? w.forest : w.shore;
  state.SetLabel(inland ? "forest view" : "shore view");
  // The renderer is shared, so each run must set its own settings or it would measure those of the
  // run before.
  w.renderer->applySettings(settings);
  drawFrame(w, camera, 0.0f);  // allocates the framebuffers outside the timing
  if (const char* dir = std::getenv("WT_BENCH_SHOTS")) {
    saveScreenshot(std::string(dir) + "/island_" + name + (inland ? "_forest" : "_shore") + ".png", kWidth, kHeight);
  }
  // Each run starts again from time 0, so all settings draw the same sequence of moments.
  float time = 0.0f;
  for (auto _ : state) {
    drawFrame(w, camera, time);
    time += 1.0f / 60.0f;
  }
  // These figures are read after the loop and describe one frame, not a sum over the run.
  const FrameStats& stats = w.renderer->stats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.counters["instances"] = stats.instances;
  // Samples and scale are read back from the renderer rather than copied from the requested
  // settings.
  state.counters["msaa"] = w.renderer->effectiveMsaaSamples();
  state.counters["scale"] = w.renderer->effectiveScale();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

//                                                     msaa  shadow soft  distance scale
BENCHMARK_CAPTURE(BM_IslandFrame, lowest, RenderSettings{0, 0, false, 40, 0.75f}, "lowest")
    ->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// Argument 0 is the shore view and 1 the forest view. Real time is used because CPU time alone
// would leave out time spent waiting.
BENCHMARK_CAPTURE(BM_IslandFrame, medium, RenderSettings{2, 1024, false, 50, 1.0f}, "medium")
    ->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK_CAPTURE(BM_IslandFrame, good, RenderSettings{4, 1024, true, 60, 1.0f}, "good")
    ->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK_CAPTURE(BM_IslandFrame, highest, RenderSettings{8, 2048, true, 80, 1.0f}, "highest")
    ->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
