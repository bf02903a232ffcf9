/*
 * Connects scene fields and preloading to the content store, with one reader behind both. Paths
 * are checked for form and extension before the store is asked for them. A field read ends in
 * loadModel, and what that throws is passed on through the load context.
 */
#include "engine/model/ModelAsset.h"

#include "engine/model/ModelFile.h"
#include "engine/scene/Content.h"

namespace wt {

namespace {

// The path is captured by value because a preload can run this after the caller's string is gone.
std::function<ModelRef(const std::filesystem::path&)> reader(const std::string& path) {
  return [path](const std::filesystem::path& file) { return readModelFile(file, path); };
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
  for (const std::string& path : modelsNamedIn(content, file)) content.preload<ModelData>(path, reader(path));
}

std::vector<std::string> modelsNamedIn(Content& content, const std::string& file) {
  std::vector<std::string> paths;
  content.forEachNamedText(file, [&paths](const std::string& text) {
    // The same two tests as in loadModel, but a text that fails them is passed over instead of
    // throwing.
    if (isModelFilePath(text) && Content::isValidPath(text)) paths.push_back(text);
  });
  return paths;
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

}  // namespace wt
