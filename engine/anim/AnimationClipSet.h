#pragma once
// The clips of one clip file as a field value ("models/lion/clips.json"): read and checked when
// the scene loads, then shared by every model that names the same file. The path may also name
// a model file ("models/players/lion.glb": its animations), and a clip file may extend a model's
// clips ({"model": "models/players/lion.glb", "clips": [...]}, see extendAnimationClips()).
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/scene/Fields.h"

namespace wt {

class Content;

struct AnimationClipSet {
  std::string path;  ///< content path
  AnimationClipList clips;
};

using AnimationClipsRef = std::shared_ptr<const AnimationClipSet>;

// Loads (once) the clip file at a content path. Throws std::runtime_error naming the file when it
// is missing or malformed.
AnimationClipsRef loadAnimationClipSet(Content& content, const std::string& path);

template <>
struct FieldCodec<AnimationClipsRef> {
  static constexpr const char* kType = "clips";
  static void read(const nlohmann::json& j, AnimationClipsRef& v, const LoadContext& ctx);
  static nlohmann::json write(const AnimationClipsRef& v) { return v ? nlohmann::json(v->path) : nlohmann::json(nullptr); }
};

}  // namespace wt
