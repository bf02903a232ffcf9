/*
 * Sorts a frame's draws into batches that share a mesh, textures, kind, shadow flag and skinning,
 * then lists the filled ones in a fixed order. add() finds or creates the batch for a draw and
 * appends one instance; ordered() gathers pointers to the non-empty batches and sorts them.
 * clear() empties the batches but keeps them allocated, so a frame runs clear(), then add() calls,
 * then ordered().
 */
#include "engine/render/DrawQueue.h"

#include <algorithm>
#include <functional>
#include <tuple>

namespace wt {

DrawQueue::Key DrawQueue::keyOf(MeshHandle mesh, const Material& material, bool skinned) {
  // Bit 0 is skinning, bit 1 the shadow and the kind starts at bit 2: kind 1, shadowed and rigid,
  // packs to 4 + 2 = 6.
  auto flags = static_cast<uint8_t>((static_cast<unsigned>(material.kind) << 2) | (material.castsShadow ? 2u : 0u) |
                                    (skinned ? 1u : 0u));
  // Only the lit shader reads the surface maps; elsewhere they must not split a batch.
  bool lit = material.kind == MaterialKind::Lit;
  return {mesh.id, material.texture.id, lit ? material.normalMap.id : 0, lit ? material.surfaceMap.id : 0, flags};
}

size_t DrawQueue::KeyHash::operator()(const Key& k) const {
  uint64_t h = (static_cast<uint64_t>(k.mesh) << 32) ^ (static_cast<uint64_t>(k.texture) << 8) ^ k.flags;
  h ^= (static_cast<uint64_t>(k.normalMap) * 0x9E3779B97F4A7C15ull) ^ (static_cast<uint64_t>(k.surfaceMap) << 48);
  return std::hash<uint64_t>{}(h);
}

void DrawQueue::clear() {
  // The batches stay in the map, so lastBatch_ remains valid into the next frame.
  for (auto& [key, batch] : batches_) {
    batch->instances.clear();
    batch->glossy = false;
  }
  instanceCount_ = 0;
}

void DrawQueue::add(MeshHandle mesh, const Material& material, const glm::mat4& model, int firstJoint) {
  const bool skinned = firstJoint >= 0;
  Key key = keyOf(mesh, material, skinned);
  // Props arrive in runs of the same kind, so the previous batch is usually the right one.
  if (!lastBatch_ || !(key == lastKey_)) {
    auto& slot = batches_[key];
    if (!slot) {
      slot = std::make_unique<DrawBatch>();
      slot->mesh = mesh;
      slot->texture = material.texture;
      slot->kind = material.kind;
      // Water batches cast no shadow, whatever the material asks for.
      slot->castsShadow = material.castsShadow && material.kind != MaterialKind::Water;
      slot->skinned = skinned;
      if (material.kind == MaterialKind::Lit) {
        slot->normalMap = material.normalMap;
        slot->surfaceMap = material.surfaceMap;
      }
    }
    lastKey_ = key;
    lastBatch_ = slot.get();
  }
  float roughness = std::clamp(material.roughness, 0.0f, 1.0f);
  // One instance below 1.0 marks the whole batch; roughness is not part of the key, so glossy and
  // rough instances share a batch.
  if (roughness < 1.0f) lastBatch_->glossy = true;
  lastBatch_->instances.push_back(
      {model, material.tint, {skinned ? static_cast<float>(firstJoint) : 0.0f, std::clamp(material.metallic, 0.0f, 1.0f),
                              roughness, 0.0f},
       {std::max(material.sway, 0.0f), std::clamp(material.opacity, 0.0f, 1.0f), std::clamp(material.glow, 0.0f, 1.0f),
        material.clearsView ? 1.0f : 0.0f}});
  ++instanceCount_;
}

void DrawQueue::forgetMesh(MeshHandle mesh) {
  std::erase_if(batches_, [mesh](const auto& entry) { return entry.second->mesh == mesh; });
  // The cached pointer may refer to a batch just erased; null makes the next add() look its key up
  // again.
  lastBatch_ = nullptr;
}

const std::vector<DrawBatch*>& DrawQueue::ordered() {
  ordered_.clear();
  for (auto& [key, batch] : batches_) {
    if (!batch->instances.empty()) ordered_.push_back(batch.get());
  }
  std::sort(ordered_.begin(), ordered_.end(), [](const DrawBatch* a, const DrawBatch* b) {
    return std::tuple(a->kind, a->skinned, a->texture.id, a->normalMap.id, a->surfaceMap.id, a->mesh.id, a->castsShadow) <
           std::tuple(b->kind, b->skinned, b->texture.id, b->normalMap.id, b->surfaceMap.id, b->mesh.id, b->castsShadow);
  });
  return ordered_;
}

}  // namespace wt
