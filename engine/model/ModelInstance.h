#pragma once
// A model file's node tree as scene objects, for templates that name a model file: the root
// node becomes the returned object and every other node a child object, each with its name and
// rest transform; a node with a mesh gets one ModelMesh per surface of that mesh.
#include <vector>

#include "engine/model/ModelAsset.h"

namespace wt {

class Runtime;
class SceneObject;

// The objects are made unregistered, as the scene loader makes a file's objects, and each one
// is appended to `created` so that a failed load can drop them again.
SceneObject* buildModelObjects(Runtime& runtime, const ModelRef& model, std::vector<SceneObject*>& created);

}  // namespace wt
