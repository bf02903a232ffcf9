#include "engine/render/DrawQueue.h"

#include <algorithm>
#include <tuple>

namespace wt {

uint64_t DrawQueue::keyOf(MeshHandle mesh, const Material& material) {
  return (static_cast<uint64_t>(mesh.id) << 32) | (static_cast<uint64_t>(material.texture.id & 0xFFFFFF) << 8) |
         (static_cast<uint64_t>(material.kind) << 1) | (material.castsShadow ? 1u : 0u);
}

void DrawQueue::clear() {
  for (auto& [key, batch] : batches_) batch->instances.clear();
  instanceCount_ = 0;
}

void DrawQueue::add(MeshHandle mesh, const Material& material, const glm::mat4& model) {
  uint64_t key = keyOf(mesh, material);
  // Props arrive in runs of the same kind, so the previous batch is usually the right one.
  if (!lastBatch_ || key != lastKey_) {
    auto& slot = batches_[key];
    if (!slot) {
      slot = std::make_unique<DrawBatch>();
      slot->mesh = mesh;
      slot->texture = material.texture;
      slot->kind = material.kind;
      slot->castsShadow = material.castsShadow && material.kind != MaterialKind::Water;
    }
    lastKey_ = key;
    lastBatch_ = slot.get();
  }
  lastBatch_->instances.push_back({model, material.tint});
  ++instanceCount_;
}

void DrawQueue::forgetMesh(MeshHandle mesh) {
  std::erase_if(batches_, [mesh](const auto& entry) { return entry.second->mesh == mesh; });
  lastBatch_ = nullptr;
}

const std::vector<DrawBatch*>& DrawQueue::ordered() {
  ordered_.clear();
  for (auto& [key, batch] : batches_) {
    if (!batch->instances.empty()) ordered_.push_back(batch.get());
  }
  std::sort(ordered_.begin(), ordered_.end(), [](const DrawBatch* a, const DrawBatch* b) {
    return std::tuple(a->kind, a->texture.id, a->mesh.id, a->castsShadow) <
           std::tuple(b->kind, b->texture.id, b->mesh.id, b->castsShadow);
  });
  return ordered_;
}

}  // namespace wt
