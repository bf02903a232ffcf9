#include "engine/model/ModelAsset.h"

#include <string_view>
#include <unordered_set>

#include "engine/model/ModelFile.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"

namespace wt {

namespace {

std::function<ModelRef(const std::filesystem::path&)> reader(const std::string& path) {
  return [path](const std::filesystem::path& file) { return readModelFile(file, path); };
}

bool isTemplatePath(std::string_view path) {
  return path.starts_with("templates/") && path.ends_with(".json");
}

void collectModels(Content& content, const nlohmann::json& j, std::unordered_set<std::string>& seen) {
  if (j.is_object() || j.is_array()) {
    for (const auto& item : j) collectModels(content, item, seen);
    return;
  }
  if (!j.is_string()) return;
  const std::string& text = j.get_ref<const std::string&>();
  if (isModelFilePath(text)) {
    if (Content::isValidPath(text)) content.preload<ModelData>(text, reader(text));
  } else if (isTemplatePath(text) && seen.insert(text).second) {
    try {
      collectModels(content, *content.json(text), seen);
    } catch (const std::exception&) {
      // Reported by the load that needs the template.
    }
  }
}

}  // namespace

ModelRef loadModel(Content& content, const std::string& path) {
  if (!Content::isValidPath(path)) throw ModelError(path + ": invalid content path");
  if (!isModelFilePath(path)) throw ModelError(path + ": not a model file (.glb or .gltf)");
  auto model = content.get<ModelData>(path, reader(path));
  if (!model) throw ModelError(path + ": no such model file");
  return model;
}

void preloadModelsOf(Content& content, const std::string& file) {
  std::unordered_set<std::string> seen{file};
  try {
    collectModels(content, *content.json(file), seen);
  } catch (const std::exception&) {
    // Reported by the scene's own load.
  }
}

void FieldCodec<ModelRef>::read(const nlohmann::json& j, ModelRef& v, const LoadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) ctx.fail("expected a model file path");
  try {
    v = loadModel(ctx.content(), j.get<std::string>());
  } catch (const std::exception& e) {
    ctx.fail(e.what());
  }
}

void preloadSceneModels(Runtime& runtime, int scenePosition) {
  auto* content = runtime.service<Content>();
  auto* scenes = runtime.service<SceneManager>();
  if (!content || !scenes || scenePosition < 0 || scenePosition >= static_cast<int>(scenes->list().size())) return;
  preloadModelsOf(*content, "scenes/" + scenes->list()[static_cast<size_t>(scenePosition)] + ".json");
}

}  // namespace wt
