/*
 * Exercises the draw queue on the CPU alone, with made-up mesh and texture handles, so no graphics
 * context is needed. Each scenario adds instances, asks for the ordered batches, then checks how
 * many there are, their order and what each instance carries. Clearing between frames empties the
 * queue but lets it be filled again, which the tests rely on when they reuse one queue.
 */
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
    // Water goes in first, so finding it at the back proves that ordering moved it, not submission
    // order.
    q.add(MeshHandle{3}, water, glm::mat4(1.0f));
    for (int i = 0; i < 50; ++i) {
      // Even i takes red and odd i takes lit, so instance 0 is red, instance 1 is lit, and
      // instance 10 sits at x = 10.
      q.add(MeshHandle{1}, i % 2 ? lit : red, glm::translate(glm::mat4(1.0f), {i, 0, 0}));
      q.add(MeshHandle{2}, lit, glm::mat4(1.0f));
    }
    q.add(MeshHandle{2}, unlit, glm::mat4(1.0f));
    q.add(MeshHandle{2}, noShadow, glm::mat4(1.0f));
    q.add(MeshHandle{2}, textured, glm::mat4(1.0f));

    const auto& batches = q.ordered();
    // Six batches: mesh 1 with both tints, mesh 2 as lit, unlit, shadowless and textured, and the
    // water. The instances are 1 + 50 + 50 + 3 = 104. Asserting the size first guards the indexing
    // below.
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

  // After mesh 2 is forgotten and the queue cleared, only the newly added mesh may appear; batches
  // left empty from earlier rounds must not be returned.
  q.forgetMesh(MeshHandle{2});
  q.clear();
  q.add(MeshHandle{1}, lit, glm::mat4(1.0f));
  EXPECT_EQ(q.ordered().size(), 1u);
}

TEST(DrawQueue, TexturesAndSkinningSplitBatchesWhileSurfaceFactorsTravelPerInstance) {
  Material base;
  // Works on a copy of base, so each case differs from it only in what its lambda sets.
  auto with = [&](auto change) {
    Material m = base;
    change(m);
    return m;
  };
  struct Case {
    const char* name;
    Material other;
    bool otherSkinned;
    bool sameBatch;
  };
  const Case cases[] = {
      {"tint", with([](Material& m) { m.tint = {0, 1, 0, 1}; }), false, true},
      {"metalness and roughness", with([](Material& m) { m.metallic = 1, m.roughness = 0.3f; }), false, true},
      {"base colour", with([](Material& m) { m.texture = TextureHandle{4}; }), false, false},
      {"normal map", with([](Material& m) { m.normalMap = TextureHandle{5}; }), false, false},
      {"surface map", with([](Material& m) { m.surfaceMap = TextureHandle{6}; }), false, false},
      {"skinned", base, true, false},
      {"maps on an unlit material", with([](Material& m) { m.kind = MaterialKind::Unlit, m.normalMap = TextureHandle{5}; }),
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawQueue q;
    q.add(MeshHandle{1}, base, glm::mat4(1.0f));
    // The last argument is the instance's palette start; -1 marks it rigid.
    q.add(MeshHandle{1}, c.other, glm::mat4(1.0f), c.otherSkinned ? 30 : -1);
    EXPECT_EQ(q.ordered().size(), c.sameBatch ? 1u : 2u);
  }

  // Unlit batches ignore surface maps altogether, so two that differ only there share one.
  DrawQueue q;
  Material unlit;
  unlit.kind = MaterialKind::Unlit;
  Material unlitMapped = unlit;
  unlitMapped.normalMap = TextureHandle{5};
  q.add(MeshHandle{1}, unlit, glm::mat4(1.0f));
  q.add(MeshHandle{1}, unlitMapped, glm::mat4(1.0f));
  ASSERT_EQ(q.ordered().size(), 1u);
  EXPECT_FALSE(q.ordered()[0]->surfaced());

  // Each instance carries its palette start and surface factors; rigid batches go first.
  q.clear();
  Material glossy;
  glossy.metallic = 0.5f;
  glossy.roughness = 0.25f;
  // The rigid instance is added last, yet its batch must come first. The two skinned ones share a
  // batch although their palette starts and gloss differ.
  q.add(MeshHandle{2}, glossy, glm::mat4(1.0f), 60);
  q.add(MeshHandle{2}, base, glm::mat4(1.0f), 90);
  q.add(MeshHandle{2}, base, glm::mat4(1.0f));
  const auto& batches = q.ordered();
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_FALSE(batches[0]->skinned);
  EXPECT_FALSE(batches[0]->surfaced()) << "all rough, no maps: the plain lit shader";
  const DrawBatch& skinned = *batches[1];
  EXPECT_TRUE(skinned.skinned);
  EXPECT_TRUE(skinned.surfaced()) << "one glossy instance needs the highlight";
  ASSERT_EQ(skinned.instances.size(), 2u);
  // Surface packs palette start, metalness and roughness in x, y and z; the base material gives 0
  // and 1 for the last two.
  EXPECT_EQ(skinned.instances[0].surface, glm::vec4(60, 0.5f, 0.25f, 0));
  EXPECT_EQ(skinned.instances[1].surface, glm::vec4(90, 0, 1, 0));
  q.clear();
  q.add(MeshHandle{2}, base, glm::mat4(1.0f), 0);
  EXPECT_FALSE(q.ordered()[0]->surfaced()) << "gloss is counted afresh each frame";
}

}  // namespace
}  // namespace wt
