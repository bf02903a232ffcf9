/*
 * Turns a content path into a shared, read-only set of clips. A model path takes the model's own
 * clips, a JSON object with a "model" key extends that model's clips, and other JSON is parsed as
 * a plain clip file. The field codec goes through the same loader and hands its errors to the load
 * context.
 */
#include "engine/anim/AnimationClipSet.h"

#include <stdexcept>

#include "engine/model/ModelAsset.h"
#include "engine/model/ModelFile.h"
#include "engine/scene/Content.h"

namespace wt {

AnimationClipsRef loadAnimationClipSet(Content& content, const std::string& path) {
  auto set = content.get<AnimationClipSet>(path, [&](const std::filesystem::path&) {
    auto s = std::make_shared<AnimationClipSet>();
    s->path = path;
    if (isModelFilePath(path)) {
      s->clips = loadModel(content, path)->clips;
    } else if (const auto json = content.json(path); json->is_object() && json->contains("model")) {
      const auto& model = json->at("model");
      if (!model.is_string()) throw std::runtime_error(path + ": \"model\" must be a model file path");
      s->clips = extendAnimationClips(loadModel(content, model.get<std::string>())->clips, *json, path);
    } else {
      s->clips = parseAnimationClips(*json, path);
    }
    return std::shared_ptr<const AnimationClipSet>(std::move(s));
  });
  // A null result becomes an exception here, so callers can dereference what they get.
  if (!set) throw std::runtime_error(path + ": no such clip file");
  return set;
}

void FieldCodec<AnimationClipsRef>::read(const nlohmann::json& j, AnimationClipsRef& v, const LoadContext& ctx) {
  // Null means no clips, matching what write() emits for an empty reference.
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) ctx.fail("expected a clip file path");
  const std::string path = j.get<std::string>();
  if (!Content::isValidPath(path)) ctx.fail("invalid content path \"" + path + "\"");
  try {
    v = loadAnimationClipSet(ctx.content(), path);
  } catch (const std::exception& e) {
    ctx.fail(e.what());
  }
}

}  // namespace wt
