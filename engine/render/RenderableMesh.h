#pragma once
// What the render system draws: any component that offers a mesh in its object's local space,
// a colour and a material. MeshRenderer parts, the terrain and the water surface implement it.
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/MeshData.h"
#include "engine/render/RenderTypes.h"

namespace wt {

class RenderableMesh {
 public:
  virtual ~RenderableMesh() = default;
  // Shared and immutable; the render system uploads each distinct mesh once.
  virtual std::shared_ptr<const MeshData> renderMesh() const = 0;
  virtual glm::vec4 renderColor() const = 0;
  virtual MaterialKind renderMaterial() const = 0;
  virtual bool renderCastsShadow() const { return true; }
};

}  // namespace wt
