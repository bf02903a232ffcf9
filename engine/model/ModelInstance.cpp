#include "engine/model/ModelInstance.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/model/ModelMesh.h"

namespace wt {

SceneObject* buildModelObjects(Runtime& runtime, const ModelRef& model, std::vector<SceneObject*>& created) {
  std::vector<SceneObject*> objects(model->nodes.size(), nullptr);
  for (size_t i = 0; i < model->nodes.size(); ++i) {
    const ModelNode& node = model->nodes[i];
    // Nodes come parents first, so the parent object already exists.
    SceneObject* parent = node.parent >= 0 ? objects[static_cast<size_t>(node.parent)] : nullptr;
    SceneObject* o = runtime.createUnregistered(node.name, parent);
    created.push_back(o);
    objects[i] = o;
    o->setLocalPosition(node.position);
    o->setLocalRotation(node.rotation);
    o->setLocalScale(node.scale);
    if (node.mesh < 0) continue;
    const ModelMeshData& mesh = model->meshes[static_cast<size_t>(node.mesh)];
    // By name when that finds this mesh, else by index (two meshes may share a name).
    const bool byName = model->findMesh(mesh.name) == node.mesh;
    for (size_t s = 0; s < mesh.surfaces.size(); ++s) {
      auto part = std::make_unique<ModelMesh>();
      part->model = model;
      part->mesh.text = byName ? mesh.name : std::to_string(node.mesh);
      part->surface = static_cast<int>(s);
      o->addComponent(std::move(part), "ModelMesh");
    }
  }
  return objects.front();
}

}  // namespace wt
