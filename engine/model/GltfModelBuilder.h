#pragma once
// Turns a parsed glTF document into ModelData, checking every index, accessor and count on the
// way. Only the model module's sources include this (it brings in the glTF parser's types).
#include <memory>
#include <string>
#include <vector>

#include <tiny_gltf.h>

#include "engine/model/ModelData.h"

namespace wt {

// The file's pictures by picture index, decoded (or found already decoded) as the file was read.
using ModelPictures = std::vector<std::shared_ptr<const ImageData>>;

// Throws ModelError "<source>: <problem>" for the first problem found.
std::shared_ptr<ModelData> buildModel(const tinygltf::Model& gltf, const std::string& source,
                                      const ModelPictures& pictures);

}  // namespace wt
