#include "engine/model/DetailLevels.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include <meshoptimizer.h>

namespace wt {
namespace {

// Per level: the share of the full mesh's triangles aimed at and the deformation allowed, as a
// fraction of the mesh's size. The renderer switches to a level only when the mesh covers a
// small part of the view (see quality.json's detailSizes), where 2% and 5% are under a pixel
// or two.
struct LevelAim {
  float share;
  float error;
};
constexpr LevelAim kLevels[] = {{0.35f, 0.03f}, {0.12f, 0.08f}};

// A level must drop at least this share of the previous one's triangles to be worth its draw.
constexpr float kMinSaving = 0.25f;

// The mesh's pieces that do not touch each other (a body, its antlers, its ears). The error
// allowed is a share of the whole mesh, which can be more than a thin piece is thick: the
// simplifier then folds an antler or a tail flat and it vanishes from the silhouette. A piece at
// least this share of the mesh's size counts in the outline, and it must keep this share of its
// surface at every level; smaller ones (spots, eyes) are under a pixel where levels are used.
constexpr float kOutlinePart = 0.05f;
constexpr float kKeptSurface = 0.7f;

struct Part {
  std::vector<uint32_t> indices;  // its triangles in the full mesh
  float size = 0.f;               // the longest side of its box
  float area = 0.f;
};

float triangleArea(const std::vector<glm::vec3>& p, const uint32_t* t) {
  return 0.5f * glm::length(glm::cross(p[t[1]] - p[t[0]], p[t[2]] - p[t[0]]));
}

float longestSide(const glm::vec3& low, const glm::vec3& high) {
  const glm::vec3 side = high - low;
  return std::max({side.x, side.y, side.z});
}

// Triangles joined through shared corners, where corners at the same position count as one
// (a uv or normal seam splits a vertex without splitting the surface).
std::vector<Part> findParts(const MeshData& mesh, std::vector<uint32_t>& partOfVertex) {
  const size_t n = mesh.positions.size();
  std::vector<uint32_t> parent(n);
  std::iota(parent.begin(), parent.end(), 0u);
  auto root = [&](uint32_t v) {
    while (parent[v] != v) v = parent[v] = parent[parent[v]];
    return v;
  };
  auto join = [&](uint32_t a, uint32_t b) {
    a = root(a);
    b = root(b);
    if (a != b) parent[std::max(a, b)] = std::min(a, b);
  };
  struct PositionHash {
    size_t operator()(const glm::vec3& p) const {
      uint32_t bits[3];
      std::memcpy(bits, &p, sizeof bits);
      return (bits[0] * 73856093u) ^ (bits[1] * 19349663u) ^ (bits[2] * 83492791u);
    }
  };
  std::unordered_map<glm::vec3, uint32_t, PositionHash> firstAt;
  firstAt.reserve(n);
  for (uint32_t v = 0; v < n; ++v) join(v, firstAt.emplace(mesh.positions[v], v).first->second);
  for (size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
    join(mesh.indices[k], mesh.indices[k + 1]);
    join(mesh.indices[k], mesh.indices[k + 2]);
  }

  std::vector<Part> parts;
  std::vector<glm::vec3> low, high;
  std::unordered_map<uint32_t, uint32_t> partOfRoot;
  partOfVertex.assign(n, 0);
  for (uint32_t v = 0; v < n; ++v) {
    const auto [it, added] = partOfRoot.emplace(root(v), static_cast<uint32_t>(parts.size()));
    if (added) {
      parts.emplace_back();
      low.push_back(mesh.positions[v]);
      high.push_back(mesh.positions[v]);
    }
    partOfVertex[v] = it->second;
    low[it->second] = glm::min(low[it->second], mesh.positions[v]);
    high[it->second] = glm::max(high[it->second], mesh.positions[v]);
  }
  for (size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
    Part& part = parts[partOfVertex[mesh.indices[k]]];
    part.indices.insert(part.indices.end(), mesh.indices.begin() + static_cast<ptrdiff_t>(k),
                        mesh.indices.begin() + static_cast<ptrdiff_t>(k + 3));
    part.area += triangleArea(mesh.positions, &mesh.indices[k]);
  }
  for (size_t i = 0; i < parts.size(); ++i) parts[i].size = longestSide(low[i], high[i]);
  return parts;
}

// One part simplified on its own, so that the error allowed is a share of its own size; empty
// when it cannot be done within that error while keeping its surface.
std::vector<uint32_t> simplifyAlone(const MeshData& mesh, const Part& part, const LevelAim& aim) {
  std::unordered_map<uint32_t, uint32_t> local;
  std::vector<uint32_t> global, indices;
  std::vector<glm::vec3> positions;
  for (uint32_t v : part.indices) {
    const auto [it, added] = local.emplace(v, static_cast<uint32_t>(global.size()));
    if (added) {
      global.push_back(v);
      positions.push_back(mesh.positions[v]);
    }
    indices.push_back(it->second);
  }
  const size_t target = static_cast<size_t>(static_cast<float>(indices.size() / 3) * aim.share) * 3;
  std::vector<uint32_t> out(indices.size());
  out.resize(meshopt_simplify(out.data(), indices.data(), indices.size(), &positions[0].x, positions.size(),
                              sizeof(glm::vec3), target, aim.error, 0, nullptr));
  float area = 0.f;
  for (size_t k = 0; k + 2 < out.size(); k += 3) area += triangleArea(positions, &out[k]);
  if (area < kKeptSurface * part.area) return {};
  for (uint32_t& v : out) v = global[v];
  return out;
}

}  // namespace

void buildDetailLevels(MeshData& mesh) {
  mesh.detailIndices.clear();
  mesh.details.clear();
  const size_t triangles = mesh.triangleCount();
  if (triangles < DetailLevelLimits::kMinTriangles || !mesh.valid()) return;
  std::vector<uint32_t> partOfVertex;
  const std::vector<Part> parts = findParts(mesh, partOfVertex);
  const Bounds box = mesh.bounds();
  const float meshSize = longestSide(box.min, box.max);

  std::vector<uint32_t> previous = mesh.indices, level(mesh.indices.size()), kept;
  std::vector<float> areaKept(parts.size());
  for (const LevelAim& aim : kLevels) {
    // Rounded down to whole triangles: the simplifier stops at any count it reaches.
    const size_t target = static_cast<size_t>(static_cast<float>(triangles) * aim.share) * 3;
    // Seams (vertices that share a position but not uvs or normals) only move along the seam,
    // so textures stay on; open borders may move, which keeps thin parts simplifying.
    level.resize(mesh.indices.size());
    level.resize(meshopt_simplify(level.data(), mesh.indices.data(), mesh.indices.size(), &mesh.positions[0].x,
                                  mesh.positions.size(), sizeof(glm::vec3), target, aim.error, 0, nullptr));
    if (level.empty()) break;

    // Outline parts the simplifier wore away come back simplified alone, or as the level before
    // had them.
    std::fill(areaKept.begin(), areaKept.end(), 0.f);
    for (size_t k = 0; k + 2 < level.size(); k += 3) {
      areaKept[partOfVertex[level[k]]] += triangleArea(mesh.positions, &level[k]);
    }
    std::vector<bool> worn(parts.size(), false);
    bool anyWorn = false;
    for (size_t i = 0; i < parts.size(); ++i) {
      worn[i] = parts[i].size >= kOutlinePart * meshSize && areaKept[i] < kKeptSurface * parts[i].area;
      anyWorn = anyWorn || worn[i];
    }
    if (anyWorn) {
      kept.clear();
      for (size_t k = 0; k + 2 < level.size(); k += 3) {
        if (!worn[partOfVertex[level[k]]]) kept.insert(kept.end(), level.begin() + ptrdiff_t(k), level.begin() + ptrdiff_t(k + 3));
      }
      for (size_t k = 0; k + 2 < previous.size(); k += 3) {
        if (!worn[partOfVertex[previous[k]]]) continue;
        const uint32_t i = partOfVertex[previous[k]];
        // Each worn part once, at its first triangle in the level before.
        worn[i] = false;
        std::vector<uint32_t> alone = simplifyAlone(mesh, parts[i], aim);
        if (!alone.empty()) {
          kept.insert(kept.end(), alone.begin(), alone.end());
          continue;
        }
        for (size_t j = k; j + 2 < previous.size(); j += 3) {
          if (partOfVertex[previous[j]] == i) kept.insert(kept.end(), previous.begin() + ptrdiff_t(j), previous.begin() + ptrdiff_t(j + 3));
        }
      }
      level.swap(kept);
    }

    if (static_cast<float>(level.size()) > static_cast<float>(previous.size()) * (1.f - kMinSaving)) break;
    meshopt_optimizeVertexCache(level.data(), level.data(), level.size(), mesh.positions.size());
    const auto first = static_cast<uint32_t>(mesh.detailIndices.size());
    mesh.detailIndices.insert(mesh.detailIndices.end(), level.begin(), level.end());
    mesh.details.push_back({first, static_cast<uint32_t>(level.size())});
    previous = level;
  }
}

}  // namespace wt
