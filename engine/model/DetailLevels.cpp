#include "engine/model/DetailLevels.h"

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

}  // namespace

void buildDetailLevels(MeshData& mesh) {
  mesh.detailIndices.clear();
  mesh.details.clear();
  const size_t triangles = mesh.triangleCount();
  if (triangles < DetailLevelLimits::kMinTriangles || !mesh.valid()) return;
  std::vector<uint32_t> level(mesh.indices.size());
  size_t previous = mesh.indices.size();
  for (const LevelAim& aim : kLevels) {
    // Rounded down to whole triangles: the simplifier stops at any count it reaches.
    const size_t target = static_cast<size_t>(static_cast<float>(triangles) * aim.share) * 3;
    // Seams (vertices that share a position but not uvs or normals) only move along the seam,
    // so textures stay on; open borders may move, which keeps thin parts simplifying.
    const size_t count = meshopt_simplify(level.data(), mesh.indices.data(), mesh.indices.size(), &mesh.positions[0].x,
                                          mesh.positions.size(), sizeof(glm::vec3), target, aim.error, 0, nullptr);
    if (count == 0 || static_cast<float>(count) > static_cast<float>(previous) * (1.f - kMinSaving)) break;
    meshopt_optimizeVertexCache(level.data(), level.data(), count, mesh.positions.size());
    const auto first = static_cast<uint32_t>(mesh.detailIndices.size());
    mesh.detailIndices.insert(mesh.detailIndices.end(), level.begin(), level.begin() + static_cast<ptrdiff_t>(count));
    mesh.details.push_back({first, static_cast<uint32_t>(count)});
    previous = count;
  }
}

}  // namespace wt
