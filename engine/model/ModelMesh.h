#pragma once
// Draws one surface (the part of one material) of a model file's mesh at its object. Model
// instances get one per surface of each node's mesh; a scene file may write one too:
//   {"type": "ModelMesh", "model": "models/players/lion.glb", "mesh": "Body", "surface": 0}
// A skinned mesh follows the scene objects of its skin's joints, found by their paths below the
// instance root when the component is enabled; its joint palette is worked out when the render
// system first asks in a frame (after every lateUpdate). A joint that is missing or destroyed
// leaves the mesh in its bind pose.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/model/ModelAsset.h"
#include "engine/render/RenderableMesh.h"
#include "engine/scene/Fields.h"

namespace wt {

// A mesh of a model file by name, or by index when written as a number.
struct MeshSelector {
  std::string text;
};

template <>
struct FieldCodec<MeshSelector> {
  static constexpr const char* kType = "model mesh";
  static void read(const nlohmann::json& j, MeshSelector& v, const LoadContext& ctx);
  static nlohmann::json write(const MeshSelector& v);
};

class ModelMesh : public Component, public RenderableMesh {
 public:
  static void describe(Fields& f);

  ModelRef model;
  MeshSelector mesh;
  int surface = 0;  ///< Which material's part of the mesh. [0, surfaces)
  bool castShadows = true;

  // The surface drawn; null while the fields name none.
  const ModelSurface* modelSurface() const { return surface_; }
  // Joints of the skin found as scene objects (0 for a rigid mesh).
  size_t boundJointCount() const;
  // Works the palette out now from the joints' current transforms.
  void updateSkin() const;

  std::shared_ptr<const MeshData> renderMesh() const override;
  glm::vec4 renderColor() const override;
  MaterialKind renderMaterial() const override { return MaterialKind::Lit; }
  bool renderCastsShadow() const override { return castShadows; }
  const SurfaceMaps* renderSurface() const override;
  std::span<const glm::mat4> renderSkin() const override;

  void onEnable() override;

 private:
  void resolve();
  void warn(const std::string& problem) const;

  const ModelSurface* surface_ = nullptr;
  const ModelSkin* skin_ = nullptr;
  std::vector<Ref<SceneObject>> joints_;  // per palette entry
  mutable std::vector<glm::mat4> palette_;
  mutable std::vector<glm::mat4> jointToMesh_;  // per palette entry, before the inverse bind matrix
  mutable uint64_t paletteFrame_ = UINT64_MAX;
};

}  // namespace wt
