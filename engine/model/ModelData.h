#pragma once
// A model file as the game uses it: the node tree with names and rest transforms, meshes ready
// for the renderer (one surface per material), skins and animation clips. Read once per content
// path (ModelAsset.h) and shared, immutable, by every instance.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/render/MeshData.h"
#include "engine/render/RenderableMesh.h"

namespace wt {

struct ModelNode {
  std::string name;
  std::string path;  ///< Below the root node ("Root/Body/Head"); empty for the root itself.
  int parent = -1;   ///< Index into ModelData::nodes; -1 for the root.
  std::vector<int> children;
  glm::vec3 position{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 scale{1.f};
  int mesh = -1;  ///< Index into ModelData::meshes, or -1.
  int skin = -1;  ///< Index into ModelData::skins, or -1.
  int depth = 0;  ///< Steps below the root.
};

// What one draw of a mesh needs: the primitives of one material, merged.
struct ModelSurface {
  std::shared_ptr<const MeshData> mesh;
  SurfaceMaps maps;
  glm::vec4 color{1.f};  ///< The material's base colour factor (linear).
  std::string material;  ///< The material's name, for messages.
};

struct ModelMeshData {
  std::string name;
  std::vector<ModelSurface> surfaces;
  int skin = -1;       ///< The skin of the first node showing this mesh, or -1.
  int nodeDepth = 0;   ///< Depth below the root of that node: where its instance root is.
};

struct ModelSkin {
  std::vector<int> joints;               ///< Node per palette entry.
  std::vector<std::string> jointPaths;   ///< Path below the root per palette entry.
  std::vector<glm::mat4> inverseBind;    ///< Per palette entry.
  std::vector<int> parentJoint;          ///< Palette entry of the joint's parent node, or -1.
  std::vector<int> order;                ///< Palette entries, every parent before its children.
};

struct ModelData {
  std::string path;  ///< Content path, for messages.
  std::vector<ModelNode> nodes;  ///< Only the root's tree; nodes[0] is the root, parents come first.
  std::vector<ModelMeshData> meshes;
  std::vector<ModelSkin> skins;
  AnimationClipList clips;  ///< Track paths "<root name>/<node path>", e.g. "Model/Root/Body".

  const ModelNode& root() const { return nodes.front(); }
  // The mesh with this name, or with this index when `name` is a number; -1 when none.
  int findMesh(std::string_view name) const;
  size_t triangleCount() const;
};

}  // namespace wt
