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
  // x: the first joint of the instance's palette in the frame's palette texture (skinned
  // batches only); y: metalness; z: roughness.
  glm::vec4 surface{0.0f, 0.0f, 1.0f, 0.0f};
  // x: wind sway; y: opacity; z: glow (Material's fields of the same names); w: 1 when it clears the view.
  glm::vec4 accent{0.0f, 1.0f, 0.0f, 0.0f};
};

struct DrawBatch {
  MeshHandle mesh;
  TextureHandle texture;
  TextureHandle normalMap;
  TextureHandle surfaceMap;
  MaterialKind kind = MaterialKind::Lit;
  bool castsShadow = true;
  bool skinned = false;
  // Some instance of this frame is smoother than fully rough, so the highlight must be drawn.
  bool glossy = false;
  std::vector<InstanceData> instances;

  // Needs the lit shader's surface variant (maps or a highlight).
  bool surfaced() const { return kind == MaterialKind::Lit && (normalMap || surfaceMap || glossy); }
};

class DrawQueue {
 public:
  void clear();
  // `firstJoint` >= 0 marks a skinned draw whose palette starts at that joint of the frame's
  // palette texture; skinned and rigid draws of one mesh go to separate batches.
  void add(MeshHandle mesh, const Material& material, const glm::mat4& model, int firstJoint = -1);
  // Drops the batches of a released mesh.
  void forgetMesh(MeshHandle mesh);

  // The non-empty batches in drawing order: lit, then unlit, then water; rigid before skinned,
  // then by textures and mesh within each kind so that state changes are few.
  const std::vector<DrawBatch*>& ordered();
  size_t instanceCount() const { return instanceCount_; }

 private:
  struct Key {
    uint32_t mesh, texture, normalMap, surfaceMap;
    uint8_t flags;  // kind, shadow, skinned
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  static Key keyOf(MeshHandle mesh, const Material& material, bool skinned);

  std::unordered_map<Key, std::unique_ptr<DrawBatch>, KeyHash> batches_;
  std::vector<DrawBatch*> ordered_;
  Key lastKey_{};
  DrawBatch* lastBatch_ = nullptr;
  size_t instanceCount_ = 0;
};

}  // namespace wt
