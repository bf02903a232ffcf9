#pragma once
// Turns a parsed glTF document into ModelData, checking every index, accessor and count on the
// way. Only the model module's sources include this (it brings in the glTF parser's types).
#include <memory>
#include <string>

#include <tiny_gltf.h>

#include "engine/model/ModelData.h"

namespace wt {

// Throws ModelError "<source>: <problem>" for the first problem found.
std::shared_ptr<ModelData> buildModel(const tinygltf::Model& gltf, const std::string& source);

}  // namespace wt
