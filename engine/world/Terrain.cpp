#include "engine/world/Terrain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Primitives.h"

namespace wt {

void Terrain::describe(Fields& f) {
  f.field("heightMap", &Terrain::heightMap)
      .field("size", &Terrain::size)
      .field("heightScale", &Terrain::heightScale)
      .field("flatCells", &Terrain::flatCells)
      .field("waterLevel", &Terrain::waterLevel)
      .field("sandMargin", &Terrain::sandMargin)
      .field("rockSlope", &Terrain::rockSlope)
      .field("sandColor", &Terrain::sandColor)
      .field("grassColor", &Terrain::grassColor)
      .field("rockColor", &Terrain::rockColor);
}

const HeightField& Terrain::field() const {
  if (fieldReady_) return field_;
  HeightField f;
  if (heightMap) {
    f.columns = heightMap->columns;
    f.rows = heightMap->rows;
    f.heights = heightMap->samples;
    for (float& h : f.heights) h *= heightScale;
  } else {
    f.columns = f.rows = std::max(flatCells, 1) + 1;
    f.heights.assign(size_t(f.columns) * size_t(f.rows), 0.f);
  }
  f.cellSize = std::max(size, 0.01f) / float(f.columns - 1);
  f.originX = -0.5f * f.width();
  f.originZ = -0.5f * f.depth();
  field_ = std::move(f);
  fieldReady_ = true;
  return field_;
}

void Terrain::setHeights(HeightField f) {
  field_ = std::move(f);
  fieldReady_ = true;
  mesh_.reset();
}

float Terrain::heightAt(float x, float z) const {
  const glm::vec3 p = object().position();
  return field().heightAt(x - p.x, z - p.z) + p.y;
}

bool Terrain::contains(float x, float z) const {
  const HeightField& f = field();
  const glm::vec3 p = object().position();
  const float lx = x - p.x - f.originX, lz = z - p.z - f.originZ;
  return lx >= 0.f && lz >= 0.f && lx <= f.width() && lz <= f.depth();
}

glm::vec4 Terrain::colorFor(const glm::vec3& center, const glm::vec3& normal) const {
  const float slope = glm::degrees(std::acos(std::clamp(normal.y, -1.f, 1.f)));
  const float height = center.y + object().position().y;
  if (slope > rockSlope) return rockColor;
  if (height < waterLevel + sandMargin) return sandColor;
  // Grass darkens a little uphill, so hills read as hills in flat light.
  const float uphill = std::clamp((height - waterLevel - sandMargin) / 12.f, 0.f, 1.f);
  return glm::vec4(glm::vec3(grassColor) * (1.f - 0.25f * uphill), grassColor.a);
}

std::shared_ptr<const MeshData> Terrain::renderMesh() const {
  if (!mesh_) {
    const HeightField& f = field();
    if (!f.valid()) return nullptr;
    mesh_ = std::make_shared<MeshData>(primitives::heightField(
        f, [this](const glm::vec3& c, const glm::vec3& n) { return colorFor(c, n); }));
  }
  return mesh_;
}

void Terrain::addNavGeometry(NavBuildInput& in) const {
  const HeightField& f = field();
  if (!f.valid()) return;
  const glm::vec3 p = object().position();
  const uint32_t base = uint32_t(in.vertices.size());
  for (int r = 0; r < f.rows; ++r) {
    for (int c = 0; c < f.columns; ++c) {
      in.vertices.push_back({p.x + f.originX + float(c) * f.cellSize, p.y + f.sample(c, r),
                             p.z + f.originZ + float(r) * f.cellSize});
    }
  }
  auto at = [&](int c, int r) { return base + uint32_t(r * f.columns + c); };
  // The drawn mesh's triangles, facing up.
  for (int r = 0; r + 1 < f.rows; ++r) {
    for (int c = 0; c + 1 < f.columns; ++c) {
      in.indices.insert(in.indices.end(), {at(c, r), at(c, r + 1), at(c + 1, r + 1)});
      in.indices.insert(in.indices.end(), {at(c, r), at(c + 1, r + 1), at(c + 1, r)});
      in.triangleAreas.insert(in.triangleAreas.end(), {NavArea::Land, NavArea::Land});
    }
  }
}

Terrain* Terrain::find(const Runtime& runtime) {
  Terrain* t = runtime.findComponent<Terrain>();
  return t && t->activeAndEnabled() ? t : nullptr;
}

}  // namespace wt
