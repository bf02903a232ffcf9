#pragma once
// A model file as a field value ("models/players/lion.glb"): read and checked when the scene
// loads, then shared by every object that names the same file.
#include <memory>
#include <string>
#include <vector>

#include "engine/model/ModelData.h"
#include "engine/scene/Fields.h"

namespace wt {

class Content;

using ModelRef = std::shared_ptr<const ModelData>;

// Loads (once) the model at a content path. Throws std::runtime_error (ModelError) naming the
// path when it is missing or malformed.
ModelRef loadModel(Content& content, const std::string& path);

// Starts reading, on the content's worker thread, every model file that the scene or template
// file at `file` names, itself or through the templates it names: a screen that waits before
// a scene opens has the scene's models read meanwhile. What cannot be read is left for the
// scene's own load to report, exactly as without this.
void preloadModelsOf(Content& content, const std::string& file);

// The model files that the scene or template file at `file` names, itself or through the
// templates it names, each once (unread, unchecked).
std::vector<std::string> modelsNamedIn(Content& content, const std::string& file);

template <>
struct FieldCodec<ModelRef> {
  static constexpr const char* kType = "model";
  static void read(const nlohmann::json& j, ModelRef& v, const LoadContext& ctx);
  static nlohmann::json write(const ModelRef& v) { return v ? nlohmann::json(v->path) : nlohmann::json(nullptr); }
};

}  // namespace wt
