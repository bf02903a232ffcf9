// The simpler levels of a mesh keep its outline: a thin piece that stands off the body (an
// antler, a tail, a rod) is still there when the body has been simplified.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/model/DetailLevels.h"
#include "engine/model/ModelAsset.h"
#include "engine/model/ModelMesh.h"
#include "engine/render/Primitives.h"
#include "support/TestWorld.h"

namespace wt {
namespace {

// The surface of `indices`' triangles whose corners all lie in the box [low, high].
float areaWithin(const MeshData& m, const uint32_t* indices, size_t count, glm::vec3 low, glm::vec3 high) {
  float area = 0.f;
  for (size_t k = 0; k + 2 < count; k += 3) {
    const glm::vec3 a = m.positions[indices[k]], b = m.positions[indices[k + 1]], c = m.positions[indices[k + 2]];
    auto inside = [&](glm::vec3 p) { return glm::all(glm::greaterThanEqual(p, low)) && glm::all(glm::lessThanEqual(p, high)); };
    if (inside(a) && inside(b) && inside(c)) area += 0.5f * glm::length(glm::cross(b - a, c - a));
  }
  return area;
}

// The primitives are flat-shaded, one vertex per triangle corner: a smooth surface shares them, as
// a model's mesh does.
MeshData welded(const MeshData& m) {
  MeshData out;
  std::map<std::tuple<float, float, float>, uint32_t> at;
  for (uint32_t v : m.indices) {
    const glm::vec3 p = m.positions[v];
    const auto [it, added] = at.emplace(std::tuple(p.x, p.y, p.z), static_cast<uint32_t>(out.positions.size()));
    if (added) out.addVertex(p, m.normals[v], m.colors[v], m.uvs[v]);
    out.indices.push_back(it->second);
  }
  return out;
}

// Share of the full mesh's surface inside the box that each level keeps.
std::vector<float> keptWithin(const MeshData& m, glm::vec3 low, glm::vec3 high) {
  const float full = areaWithin(m, m.indices.data(), m.indices.size(), low, high);
  std::vector<float> out;
  for (const MeshData::DetailLevel& d : m.details) {
    out.push_back(areaWithin(m, &m.detailIndices[d.first], d.count, low, high) / full);
  }
  return out;
}

TEST(DetailLevels, AThinPieceBesideTheBodyKeepsItsSurfaceWhileTheBodyIsSimplified) {
  MeshData mesh = welded(primitives::sphere(1.f, 48, 32));
  const size_t body = mesh.triangleCount();
  // A rod 3 cm thick and 1 m long standing off the ball: thinner than the error a level may
  // make over a 2 m mesh, so simplifying the whole folds it away.
  mesh.append(welded(primitives::capsule(0.015f, 1.f, 10, 3)), glm::translate(glm::mat4(1.f), glm::vec3(1.3f, 0.f, 0.f)));
  // Small spots do not count in the outline and may go.
  for (int i = 0; i < 4; ++i) {
    mesh.append(welded(primitives::sphere(0.03f, 8, 6)), glm::translate(glm::mat4(1.f), glm::vec3(-0.3f + 0.2f * float(i), 1.1f, 0.f)));
  }
  buildDetailLevels(mesh);

  ASSERT_EQ(mesh.details.size(), 2u);
  for (float kept : keptWithin(mesh, {1.2f, -1.f, -0.1f}, {1.4f, 1.f, 0.1f})) EXPECT_GT(kept, 0.7f);
  // The body still drops to about the share aimed at.
  EXPECT_LT(mesh.details.back().count / 3, body / 4);
}

TEST(DetailLevels, TheShippedDeerKeepsItsAntlersAtEveryLevel) {
  test::TestWorld w;
  const ModelRef deer = loadModel(w.content, "models/wildlife/deer.glb");
  bool checked = false;
  for (const ModelMeshData& mesh : deer->meshes) {
    for (const ModelSurface& s : mesh.surfaces) {
      const MeshData& m = *s.mesh;
      if (m.details.empty()) continue;
      // Above the ears, where only the antlers are.
      const Bounds box = m.bounds();
      const glm::vec3 low(box.min.x, box.max.y - 0.28f, box.min.z);
      for (float kept : keptWithin(m, low, box.max)) EXPECT_GT(kept, 0.7f);
      checked = true;
    }
  }
  EXPECT_TRUE(checked) << "the deer has no detail levels";
}

}  // namespace
}  // namespace wt
