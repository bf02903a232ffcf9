#pragma once
// Collects a frame's draws and groups them by mesh and material so each group becomes one
// instanced draw. Storage is kept from frame to frame: a steady scene allocates nothing.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderTypes.h"

namespace wt {

// What the GPU reads per instance; the layout is shared with the scene shaders.
struct InstanceData {
  glm::mat4 model{1.0f};
  glm::vec4 tint{1.0f};
};

struct DrawBatch {
  MeshHandle mesh;
  TextureHandle texture;
  MaterialKind kind = MaterialKind::Lit;
  bool castsShadow = true;
  std::vector<InstanceData> instances;
};

class DrawQueue {
 public:
  void clear();
  void add(MeshHandle mesh, const Material& material, const glm::mat4& model);
  // Drops the batches of a released mesh.
  void forgetMesh(MeshHandle mesh);

  // The non-empty batches in drawing order: lit, then unlit, then water; by texture and mesh
  // within each kind so that state changes are few.
  const std::vector<DrawBatch*>& ordered();
  size_t instanceCount() const { return instanceCount_; }

 private:
  static uint64_t keyOf(MeshHandle mesh, const Material& material);

  std::unordered_map<uint64_t, std::unique_ptr<DrawBatch>> batches_;
  std::vector<DrawBatch*> ordered_;
  uint64_t lastKey_ = 0;
  DrawBatch* lastBatch_ = nullptr;
  size_t instanceCount_ = 0;
};

}  // namespace wt
