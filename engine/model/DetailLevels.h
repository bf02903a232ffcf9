#pragma once
// Simpler versions of a mesh for when it is drawn small: the renderer draws a distant animal or
// prop with a fraction of its triangles. Each level is a new index list over the mesh's own
// vertices, so skinning, uvs and textures are those of the full mesh.
#include "engine/render/MeshData.h"

namespace wt {

// Fills `mesh.detailIndices` and `mesh.details` (replacing any there). Meshes with fewer than
// kMinTriangles triangles get none: a level would save less than its draw costs. A level is
// kept only when it has clearly fewer triangles than the one before it. Separate pieces big
// enough to show in the outline (antlers, ears, a tail) keep most of their surface at every level.
void buildDetailLevels(MeshData& mesh);

struct DetailLevelLimits {
  static constexpr size_t kMinTriangles = 400;
};

}  // namespace wt
