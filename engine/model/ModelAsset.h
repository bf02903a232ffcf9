#pragma once
// A model file as a field value ("models/players/lion.glb"): read and checked when the scene
// loads, then shared by every object that names the same file.
#include <memory>
#include <string>

#include "engine/model/ModelData.h"
#include "engine/scene/Fields.h"

namespace wt {

class Content;

using ModelRef = std::shared_ptr<const ModelData>;

// Loads (once) the model at a content path. Throws std::runtime_error (ModelError) naming the
// path when it is missing or malformed.
ModelRef loadModel(Content& content, const std::string& path);

template <>
struct FieldCodec<ModelRef> {
  static constexpr const char* kType = "model";
  static void read(const nlohmann::json& j, ModelRef& v, const LoadContext& ctx);
  static nlohmann::json write(const ModelRef& v) { return v ? nlohmann::json(v->path) : nlohmann::json(nullptr); }
};

}  // namespace wt
