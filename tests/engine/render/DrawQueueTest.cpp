#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/DrawQueue.h"

namespace wt {
namespace {

TEST(DrawQueue, GroupsByMeshAndMaterialButNotTintAndPutsWaterLast) {
  DrawQueue q;
  Material lit;
  Material red = lit;
  red.tint = {1, 0, 0, 1};
  Material water;
  water.kind = MaterialKind::Water;
  Material unlit;
  unlit.kind = MaterialKind::Unlit;
  Material noShadow = lit;
  noShadow.castsShadow = false;
  Material textured = lit;
  textured.texture = TextureHandle{7};

  for (int round = 0; round < 2; ++round) {  // the second frame reuses the batches
    q.clear();
    q.add(MeshHandle{3}, water, glm::mat4(1.0f));
    for (int i = 0; i < 50; ++i) {
      q.add(MeshHandle{1}, i % 2 ? lit : red, glm::translate(glm::mat4(1.0f), {i, 0, 0}));
      q.add(MeshHandle{2}, lit, glm::mat4(1.0f));
    }
    q.add(MeshHandle{2}, unlit, glm::mat4(1.0f));
    q.add(MeshHandle{2}, noShadow, glm::mat4(1.0f));
    q.add(MeshHandle{2}, textured, glm::mat4(1.0f));

    const auto& batches = q.ordered();
    ASSERT_EQ(batches.size(), 6u);
    EXPECT_EQ(q.instanceCount(), 104u);
    EXPECT_EQ(batches.back()->kind, MaterialKind::Water);
    EXPECT_FALSE(batches.back()->castsShadow) << "water never casts";
    EXPECT_EQ(batches[batches.size() - 2]->kind, MaterialKind::Unlit);
    const DrawBatch* first = batches.front();
    EXPECT_EQ(first->mesh, MeshHandle{1});
    ASSERT_EQ(first->instances.size(), 50u);
    EXPECT_EQ(first->instances[0].tint, red.tint);
    EXPECT_EQ(first->instances[1].tint, lit.tint);
    EXPECT_EQ(first->instances[10].model[3].x, 10.0f) << "instances keep submission order";
  }

  q.forgetMesh(MeshHandle{2});
  q.clear();
  q.add(MeshHandle{1}, lit, glm::mat4(1.0f));
  EXPECT_EQ(q.ordered().size(), 1u);
}

}  // namespace
}  // namespace wt
