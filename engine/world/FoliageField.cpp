/*
 * Scatters grass and flower models over the terrain and groups them into batches of cells for
 * drawing. The first scatterBatches() call runs build(), which calls addLayer() once per model;
 * that walks a grid over the height field, tries random points in each cell and keeps them
 * according to grassShare(). Placements are stored relative to this object's world matrix at build
 * time. The outcome depends on the order in which random numbers are drawn, so moving a draw
 * changes the whole field for a given seed.
 */
#include "engine/world/FoliageField.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/world/Terrain.h"
#include "engine/world/TerrainPaint.h"

namespace wt {

namespace {

// A small counter-based generator: the same seed gives the same field on every platform.
class Scatter {
 public:
  explicit Scatter(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  float next() {  // [0, 1)
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and never
    // rounds up to 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
  }
  float between(float lo, float hi) { return lo + (hi - lo) * next(); }

 private:
  uint64_t state_;
};

// Only ground that is (nearly) all grass grows tufts, so trail and shore edges stay clean.
constexpr float kFullGrass = 0.92f, kNoGrass = 0.6f;
// Tufts sit a little into the ground so that none floats on a slope.
constexpr float kSink = 0.03f;

}  // namespace

void FoliageField::describe(Fields& f) {
  f.field("grass", &FoliageField::grass)
      .field("flowers", &FoliageField::flowers)
      .field("grassPerSquareMetre", &FoliageField::grassPerSquareMetre)
      .field("flowersPerSquareMetre", &FoliageField::flowersPerSquareMetre)
      .field("grassSway", &FoliageField::grassSway)
      .field("flowerSway", &FoliageField::flowerSway)
      .field("grassColor", &FoliageField::grassColor)
      .field("flowerColor", &FoliageField::flowerColor)
      .field("cellSize", &FoliageField::cellSize)
      .field("seed", &FoliageField::seed);
}

// Share of grass in the ground paint at a point, 0 outside the terrain. The slope comes from
// height differences across one unit in x and z: a rise of 1 in x alone gives a normal of (-1, 1,
// 0) before scaling, which is 45 degrees. Without trails the distance is set so large that no path
// is near.
float FoliageField::grassShare(const Terrain& terrain, float x, float z) {
  if (!terrain.contains(x, z)) return 0.f;
  constexpr float d = 0.5f;
  const float h = terrain.heightAt(x, z);
  const float dx = terrain.heightAt(x + d, z) - terrain.heightAt(x - d, z);
  const float dz = terrain.heightAt(x, z + d) - terrain.heightAt(x, z - d);
  const glm::vec3 normal = glm::normalize(glm::vec3(-dx, 2.f * d, -dz));
  const float slope = glm::degrees(std::acos(std::clamp(normal.y, -1.f, 1.f)));
  const float trail = terrain.trails.empty() ? 1e9f : distanceToTrails(terrain.trails, {x, z});
  TerrainPaintRules rules{terrain.waterLevel, terrain.sandMargin, terrain.rockSlope, terrain.pathWidth};
  return paintLayers(rules, h, slope, trail).grass;
}

std::span<const ScatterBatch> FoliageField::scatterBatches() const {
  // While built_ is set, later calls return the same batches. The span points into batches_, so it
  // does not outlast another build().
  if (!built_) {
    if (const Terrain* terrain = Terrain::find(runtime())) build(*terrain);
    built_ = true;  // without a terrain there is nothing to grow on, now or later
  }
  return batches_;
}

// The last argument salts the seed, so that the flowers do not repeat the random points of the
// grass.
void FoliageField::build(const Terrain& terrain) const {
  batches_.clear();
  built_ = true;
  addLayer(terrain, grass, grassPerSquareMetre, grassSway, grassColor, {0.8f, 1.35f}, 1);
  addLayer(terrain, flowers, flowersPerSquareMetre, flowerSway, flowerColor, {0.85f, 1.2f}, 2);
}

void FoliageField::addLayer(const Terrain& terrain, const ModelRef& model, float perSquareMetre, float sway,
                            const glm::vec4& color, glm::vec2 scaleRange, uint32_t salt) const {
  // Written as !(x > 0) so that a NaN density is turned away too.
  if (!model || model->meshes.empty() || !(perSquareMetre > 0.f)) return;
  perSquareMetre = std::min(perSquareMetre, 8.f);
  const float cell = std::max(cellSize, 2.f);
  const HeightField& field = terrain.field();
  const glm::vec3 at = terrain.object().position();
  const float x0 = field.originX + at.x, z0 = field.originZ + at.z;
  // Rounded up, so the last cells may reach past the field: a width of 100 with cells of 8 gives
  // 13 columns, ending at 104. Points outside get no grass share and are dropped.
  const int columns = std::max(1, static_cast<int>(std::ceil(field.width() / cell)));
  const int rows = std::max(1, static_cast<int>(std::ceil(field.depth() / cell)));
  const glm::mat4 toLocal = glm::inverse(object().worldMatrix());
  // Attempts per cell, not tufts: a density of 3 with cells of 8 gives 192.
  const int tries = static_cast<int>(std::lround(perSquareMetre * cell * cell));

  const size_t firstBatch = batches_.size();
  for (const ModelSurface& surface : model->meshes.front().surfaces) {
    ScatterBatch& b = batches_.emplace_back();
    b.mesh = surface.mesh;
    // Points into the model, which has to stay loaded as long as the batch is used.
    b.surface = &surface.maps;
    b.color = surface.color * color;
    b.sway = sway;
  }
  Scatter rng(static_cast<uint64_t>(seed) * 131u + salt);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      std::vector<glm::mat4> placed;
      glm::vec3 lo(1e9f), hi(-1e9f);
      for (int i = 0; i < tries; ++i) {
        const float x = x0 + (static_cast<float>(c) + rng.next()) * cell;
        const float z = z0 + (static_cast<float>(r) + rng.next()) * cell;
        // All five numbers of a try are drawn whether or not the point is kept, so a change of the
        // ground in one spot does not shift the other tufts.
        const float yaw = rng.between(0.f, 6.2831853f), scale = rng.between(scaleRange.x, scaleRange.y);
        // A share of 0.76 gives 0.5, which keeps about half of the points; 0.6 or less keeps none,
        // 0.92 or more keeps all.
        const float grassy = (grassShare(terrain, x, z) - kNoGrass) / (kFullGrass - kNoGrass);
        if (rng.next() >= grassy) continue;
        const glm::vec3 world(x, terrain.heightAt(x, z) - kSink, z);
        glm::mat4 m = glm::translate(glm::mat4(1.f), glm::vec3(toLocal * glm::vec4(world, 1.f)));
        m = glm::rotate(m, yaw, glm::vec3(0, 1, 0));
        placed.push_back(glm::scale(m, glm::vec3(scale)));
        lo = glm::min(lo, glm::vec3(placed.back()[3]));
        hi = glm::max(hi, glm::vec3(placed.back()[3]));
      }
      if (placed.empty()) continue;
      // Random points come in a random order already: any first part of the cell is an even share.
      for (size_t k = firstBatch; k < batches_.size(); ++k) {
        ScatterBatch& b = batches_[k];
        // Each surface's batch gets the same cells and placements, so the parts of a model stay
        // together.
        ScatterCell& sc = b.cells.emplace_back();
        sc.center = (lo + hi) * 0.5f;
        // Half the diagonal of the base points plus 1 for the size of the tufts themselves; a lone
        // tuft gets a radius of 1.
        sc.radius = glm::length(hi - lo) * 0.5f + 1.f;
        // Taken before the insert below, so it is the index of this cell's first placement.
        sc.first = static_cast<uint32_t>(b.placements.size());
        sc.count = static_cast<uint32_t>(placed.size());
        b.placements.insert(b.placements.end(), placed.begin(), placed.end());
      }
    }
  }
}

}  // namespace wt
