#pragma once
// What the render system draws: any component that offers a mesh in its object's local space,
// a colour and a material. MeshRenderer parts, model meshes, the terrain and the water surface
// implement it.
#include <memory>
#include <span>

#include <glm/glm.hpp>

#include "engine/render/ImageData.h"
#include "engine/render/MeshData.h"
#include "engine/render/RenderTypes.h"

namespace wt {

// The surface maps of a model's material (each optional), shared and immutable like meshes.
struct SurfaceMaps {
  std::shared_ptr<const ImageData> baseColor;          ///< Multiplies tint and vertex colour.
  std::shared_ptr<const ImageData> normal;             ///< Tangent-space normals; needs mesh tangents.
  std::shared_ptr<const ImageData> metallicRoughness;  ///< Roughness in G, metalness in B.
  float metallic = 0.f;   ///< Factors that multiply the map (or stand alone without it). [0, 1]
  float roughness = 1.f;  ///< [0, 1]
};

class RenderableMesh {
 public:
  virtual ~RenderableMesh() = default;
  // Shared and immutable; the render system uploads each distinct mesh once.
  virtual std::shared_ptr<const MeshData> renderMesh() const = 0;
  virtual glm::vec4 renderColor() const = 0;
  virtual MaterialKind renderMaterial() const = 0;
  virtual bool renderCastsShadow() const { return true; }
  // Textures of the surface; null for plain vertex-coloured meshes. The render system uploads
  // each distinct picture once.
  virtual const SurfaceMaps* renderSurface() const { return nullptr; }
  // For a skinned mesh (MeshData::skinned()): one matrix per palette entry, each taking a vertex
  // of the mesh as it was bound into the local space of this component's object, for this
  // frame's pose. Empty for rigid meshes. Read during render(), after every lateUpdate.
  virtual std::span<const glm::mat4> renderSkin() const { return {}; }
};

}  // namespace wt
