#include "engine/world/Terrain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/world/TerrainDetail.h"

namespace wt {

namespace {

// The ground's material takes rock from the side where 1 - n.y passes 0.5 (SceneShaders.cpp,
// groundDetail): a face whose vertex normals all stay at or above this never needs it.
constexpr float kGentleNormalY = 0.5f;

// The cells of a columns x rows grid along a Hilbert curve over the smallest square of a power
// of two that holds it: neighbours on the curve are neighbours on the grid.
std::vector<glm::ivec2> hilbertOrder(int columns, int rows) {
  int side = 1;
  while (side < std::max(columns, rows)) side *= 2;
  std::vector<glm::ivec2> cells;
  cells.reserve(size_t(columns) * size_t(rows));
  for (int d = 0; d < side * side; ++d) {
    int x = 0, y = 0;
    for (int s = 1, t = d; s < side; s *= 2, t /= 4) {
      const int rx = 1 & (t / 2), ry = 1 & (t ^ rx);
      if (ry == 0) {
        if (rx == 1) x = s - 1 - x, y = s - 1 - y;
        std::swap(x, y);
      }
      x += s * rx;
      y += s * ry;
    }
    if (x < columns && y < rows) cells.emplace_back(x, y);
  }
  return cells;
}

}  // namespace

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
      .field("rockColor", &Terrain::rockColor)
      .field("pathColor", &Terrain::pathColor)
      .field("mudColor", &Terrain::mudColor)
      .field("trails", &Terrain::trails)
      .field("pathWidth", &Terrain::pathWidth);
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

TerrainLayers Terrain::layersAt(const glm::vec3& local, const glm::vec3& normal) const {
  const glm::vec3 p = object().position();
  const float slope = glm::degrees(std::acos(std::clamp(normal.y, -1.f, 1.f)));
  const float trail = trails.empty() ? 1e9f : distanceToTrails(trails, glm::vec2(local.x + p.x, local.z + p.z));
  return paintLayers({waterLevel, sandMargin, rockSlope, pathWidth}, local.y + p.y, slope, trail);
}

glm::vec4 Terrain::colorOf(const TerrainLayers& l, float height) const {
  // Grass darkens a little uphill, so hills read as hills in flat light.
  const float uphill = std::clamp((height - waterLevel - sandMargin) / 12.f, 0.f, 1.f);
  const glm::vec3 grass = glm::vec3(grassColor) * (1.f - 0.25f * uphill);
  const glm::vec3 c = grass * l.grass + glm::vec3(pathColor) * l.path + glm::vec3(sandColor) * l.sand +
                      glm::vec3(mudColor) * l.mud + glm::vec3(rockColor) * l.rock;
  return glm::vec4(c, l.sand);
}

std::shared_ptr<const MeshData> Terrain::renderMesh() const {
  if (mesh_) return mesh_;
  const HeightField& f = field();
  if (!f.valid()) return nullptr;
  // One vertex per sample with a smooth normal, so the layers blend across cells without seams.
  auto mesh = std::make_shared<MeshData>();
  const size_t count = size_t(f.columns) * size_t(f.rows);
  mesh->positions.reserve(count);
  mesh->normals.reserve(count);
  mesh->colors.reserve(count);
  mesh->uvs.reserve(count);
  const float worldY = object().position().y;
  for (int r = 0; r < f.rows; ++r) {
    for (int c = 0; c < f.columns; ++c) {
      const int c0 = std::max(c - 1, 0), c1 = std::min(c + 1, f.columns - 1);
      const int r0 = std::max(r - 1, 0), r1 = std::min(r + 1, f.rows - 1);
      const float dx = (f.sample(c1, r) - f.sample(c0, r)) / (float(c1 - c0) * f.cellSize);
      const float dz = (f.sample(c, r1) - f.sample(c, r0)) / (float(r1 - r0) * f.cellSize);
      const glm::vec3 normal = glm::normalize(glm::vec3(-dx, 1.f, -dz));
      const glm::vec3 local(f.originX + float(c) * f.cellSize, f.sample(c, r), f.originZ + float(r) * f.cellSize);
      const TerrainLayers layers = layersAt(local, normal);
      mesh->positions.push_back(local);
      mesh->normals.push_back(normal);
      mesh->colors.push_back(colorOf(layers, local.y + worldY));
      mesh->uvs.emplace_back(layers.path + layers.mud, layers.rock);
    }
  }
  auto at = [&](int c, int r) { return uint32_t(r * f.columns + c); };
  mesh->indices.reserve(size_t(f.columns - 1) * size_t(f.rows - 1) * 6);
  // In square pieces, so that the renderer can leave out what a view does not reach; each piece
  // has the same split as the collision and navigation triangles, facing up. The pieces follow a
  // space-filling curve, so that the pieces a view keeps make few runs. Each square gives a
  // gentle piece and a steep one, all the gentle ones first: the ground's material reads the
  // cliff pattern only where a face may need it.
  constexpr int kPieceCells = 16;
  const int pieceColumns = (f.columns - 2) / kPieceCells + 1, pieceRows = (f.rows - 2) / kPieceCells + 1;
  const std::vector<glm::ivec2> squares = hilbertOrder(pieceColumns, pieceRows);
  auto gentleAt = [&](uint32_t v) { return mesh->normals[v].y >= kGentleNormalY; };
  for (const bool gentle : {true, false}) {
    for (const glm::ivec2& at2 : squares) {
      const int pc = at2.x * kPieceCells, pr = at2.y * kPieceCells;
      MeshData::Piece piece;
      piece.gentle = gentle;
      piece.first = uint32_t(mesh->indices.size());
      piece.bounds = {glm::vec3(std::numeric_limits<float>::max()), glm::vec3(-std::numeric_limits<float>::max())};
      const int rEnd = std::min(pr + kPieceCells, f.rows - 1), cEnd = std::min(pc + kPieceCells, f.columns - 1);
      for (int r = pr; r < rEnd; ++r) {
        for (int c = pc; c < cEnd; ++c) {
          for (const std::array<uint32_t, 3>& t : {std::array{at(c, r), at(c, r + 1), at(c + 1, r + 1)},
                                                   std::array{at(c, r), at(c + 1, r + 1), at(c + 1, r)}}) {
            if ((gentleAt(t[0]) && gentleAt(t[1]) && gentleAt(t[2])) != gentle) continue;
            mesh->indices.insert(mesh->indices.end(), t.begin(), t.end());
            for (uint32_t v : t) {
              piece.bounds.min = glm::min(piece.bounds.min, mesh->positions[v]);
              piece.bounds.max = glm::max(piece.bounds.max, mesh->positions[v]);
            }
          }
        }
      }
      piece.count = uint32_t(mesh->indices.size()) - piece.first;
      if (piece.count > 0) mesh->pieces.push_back(piece);
    }
  }
  mesh_ = std::move(mesh);
  return mesh_;
}

const SurfaceMaps* Terrain::renderSurface() const {
  if (!surface_.baseColor) surface_.baseColor = terrainDetail();
  return &surface_;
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
